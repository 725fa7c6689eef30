#pragma once

/// Shows a plain Qt window of the tablet's size until the process is killed: the yardstick for a launch.
int showEmptyWindow(int argc, char** argv);

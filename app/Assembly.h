#pragma once

#include "app/core/AppDelegate.h"

/// The services, the flow controller and the head-unit support of an edition, for the AppDelegate to start.
AppDelegate::Parts assemble(KTUI::Edition edition);

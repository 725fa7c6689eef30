#pragma once

#include <span>

/// Works of others that the application contains or uses, and the terms that they share.
struct Acknowledgement {
    const char* credit;
    const char* notice;
};

/// A new dependency belongs here too.
std::span<const Acknowledgement> acknowledgements();

#pragma once

// Our own declarations of the unified-logging calls that ProductInfo.h makes, written from their
// documented signatures and availability, for the syntax check of the Mac slices on a machine
// without the Mac SDK. Only what that header uses is here.

#define QUORVANE_AVAILABLE_FROM_MACOS(version) __attribute__ ((availability (macos, introduced = version)))

struct os_log_s;
typedef struct os_log_s* os_log_t;

extern "C" os_log_t os_log_create (const char* subsystem, const char* category) QUORVANE_AVAILABLE_FROM_MACOS (10.12);

#pragma once

// Our own declarations of the signpost calls that ProductInfo.h makes (see os/log.h here). They
// exist from macOS 10.14 on, so on an older deployment target every call must sit inside an
// availability check.

#include <os/log.h>

typedef unsigned long long os_signpost_id_t;

#define OS_SIGNPOST_ID_NULL ((os_signpost_id_t)0)
#define OS_SIGNPOST_ID_INVALID ((os_signpost_id_t)~0ull)

typedef enum
{
    OS_SIGNPOST_EVENT,
    OS_SIGNPOST_INTERVAL_BEGIN,
    OS_SIGNPOST_INTERVAL_END
} os_signpost_type_t;

extern "C"
{
    os_signpost_id_t os_signpost_id_generate (os_log_t log) QUORVANE_AVAILABLE_FROM_MACOS (10.14);

    bool os_signpost_enabled (os_log_t log) QUORVANE_AVAILABLE_FROM_MACOS (10.14);

    // Stands for whatever the system's interval macros expand to: a call that exists from 10.14 on.
    void quorvane_signpost_emit (os_log_t log, os_signpost_type_t type, os_signpost_id_t spid, const char* name)
        QUORVANE_AVAILABLE_FROM_MACOS (10.14);
}

// The interval forms take the interval's name as a string literal (pasting "" onto anything else
// does not compile) and emit through the call above.
#define os_signpost_interval_begin(log, spid, name, ...) \
    quorvane_signpost_emit (log, OS_SIGNPOST_INTERVAL_BEGIN, spid, "" name)

#define os_signpost_interval_end(log, spid, name, ...) \
    quorvane_signpost_emit (log, OS_SIGNPOST_INTERVAL_END, spid, "" name)

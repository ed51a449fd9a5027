#!/usr/bin/env bash
# Sourced by the install scripts. apt_get runs apt-get, as root, non-interactively, waiting for another
# package manager (a new machine's daily upgrade, just after it boots) to let go of apt's locks instead
# of failing at once.

apt_get() {
    local sudo_cmd=() errors status attempt
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    errors=$(mktemp)

    # DPkg::Lock::Timeout waits up to 10 minutes for dpkg's locks. The package lists' lock, which a
    # running update holds, it does not cover: a call that finds that one taken is tried again, for up
    # to 10 minutes too. The messages are read in the C locale.
    for attempt in $(seq 1 60); do
        status=0
        "${sudo_cmd[@]}" env LC_ALL=C DEBIAN_FRONTEND=noninteractive \
            apt-get -o DPkg::Lock::Timeout=600 "$@" 2>"$errors" || status=$?
        cat "$errors" >&2
        if [ "$status" -eq 0 ] || ! grep -q "Could not get lock /var/lib/apt/lists/lock" "$errors"; then
            break
        fi
        echo "apt's package lists are locked by another process; trying again in 10 s ($attempt of 60)" >&2
        sleep 10
    done

    rm -f "$errors"
    return "$status"
}

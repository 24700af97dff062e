# shellcheck shell=bash
# For tests that mount file systems. Source it first, before lib.sh:
#   source "$(dirname "$0")/lib_mounts.sh"
# Run as root where the system lets it, the test runs again at once in a mount namespace of its
# own, with VORNHALE_OWN_MOUNTS set, so that its mounts vanish with it even if it is killed.
# Elsewhere it goes on without that variable, and should skip.
if [ -z "${VORNHALE_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] &&
  unshare -m --propagation private true 2>/dev/null; then
  VORNHALE_OWN_MOUNTS=1 exec unshare -m --propagation private bash "$0" "$@"
fi

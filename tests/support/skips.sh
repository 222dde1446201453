# Skips of a shell test for want of a tool, a peer or a capability of the machine (see
# python/skips.py): sourced, `. "<tests/support>/skips.sh"`, then
#     command -v Xvfb >/dev/null 2>&1 || skipped "Xvfb is missing"
# ends the script with 77 (skipped) and the reason, or with 1 (failed) and the reason where
# everything the tests need is installed (TYX_REQUIRE_ALL set to anything but "" or "0").
skipped() {
    case "${TYX_REQUIRE_ALL:-}" in
    "" | 0)
        echo "SKIPPED: $1"
        exit 77
        ;;
    *)
        echo "FAILED: $1: TYX_REQUIRE_ALL is set, so what the test needs must be there"
        exit 1
        ;;
    esac
}

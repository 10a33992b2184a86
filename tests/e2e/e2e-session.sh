# shellcheck shell=bash
# What every end-to-end test starts with; source it. Brings the private CUPS,
# X session and summary page helpers, makes a scratch folder $work, and on exit
# ends the program, the X server and the scheduler and removes $work.
e2e_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/support/private-cups.sh
. "$e2e_dir/../support/private-cups.sh"
# shellcheck source=tests/e2e/x-session.sh
. "$e2e_dir/x-session.sh"
# shellcheck source=tests/e2e/summary-page.sh
. "$e2e_dir/summary-page.sh"

work=$(mktemp -d)
e2e_cleanup() {
    x_stop
    cups_stop
    rm -rf "$work"
}
trap e2e_cleanup EXIT

#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sets up, builds and runs the whole test suite, then again in a sanitizer build. Extra
# arguments go to ctest (e.g. -L unit).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# After each phase, its wall time and the CPU time of everything run so far, so a CI log shows
# where the time goes.
phase_start=$SECONDS
phase_done() {
    echo "test.sh: $1 took $((SECONDS - phase_start)) s; CPU so far (user, sys; of this shell," \
        "then of what it ran):"
    times # in a pipe or $(...) it would run in a subshell and read zero
    phase_start=$SECONDS
}

bash "$top/tools/check_layers.sh"
bash "$top/tools/check_spdx.sh"
"$top/tools/setup.sh" "$top/build" ${CI:+-DHH_WERROR=ON}
phase_done "normal build"
cd "$top/build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
phase_done "normal suite"

# Then the same suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a second build
# (HH_NO_SANITIZE_RUN=1 skips it). Leak checking stays off, as in every sanitizer run of the suite.
if [[ -z "${HH_NO_SANITIZE_RUN:-}" ]]; then
    "$top/tools/setup.sh" "$top/build-asan" -DHH_SANITIZE=ON -DHH_BUILD_BENCH=OFF
    phase_done "sanitizer build"
    cd "$top/build-asan"
    export ASAN_OPTIONS=detect_leaks=0
    if (($#)); then
        ctest --output-on-failure --parallel "$(nproc)" "$@"
    else
        # Every test, but of the autopilot's level runs only the first and last level of each
        # mode: the whole label plays 150 runs, which under the sanitizers would take most of
        # a small machine's CI time and find nothing the sample does not.
        ctest --output-on-failure --parallel "$(nproc)" -E 'AutopilotPlays\.'
        ctest --output-on-failure --parallel "$(nproc)" \
            -R 'AutopilotPlays\..*/[a-z]+(1|15)_tractor1_trailer1'
    fi
    phase_done "sanitizer suite"
fi

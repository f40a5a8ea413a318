#!/usr/bin/env bash
# How many tests CTest runs at once: two more than there are cores, since the
# end-to-end tests spend most of their time waiting for windows and keys.
# MURMEX_TEST_JOBS overrides it (1 runs them one at a time).
echo "${MURMEX_TEST_JOBS:-$(($(nproc) + 2))}"

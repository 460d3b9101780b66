# SPDX-License-Identifier: GPL-3.0-or-later
# Music lighting end to end: a tone in a private PulseAudio server to the simulated keyboard.
pkg_check_modules(LIGHTING_BENCH_PULSE_SIMPLE REQUIRED IMPORTED_TARGET libpulse-simple)
quillon_add_benchmark(music_lighting_bench
    SOURCES MusicLightingBench.cpp ${PROJECT_SOURCE_DIR}/tests/music/PulseTestServer.cpp
    LIBS quillon_music_page quillon_device_sim PkgConfig::LIGHTING_BENCH_PULSE_SIMPLE)

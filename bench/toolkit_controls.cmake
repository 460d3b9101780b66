# SPDX-License-Identifier: GPL-3.0-or-later
# Toolkit controls: one scroll step of a record list with few and with many rows.
quillon_add_benchmark(toolkit_controls_bench SOURCES ToolkitControlsBench.cpp LIBS tessel quillon_base)
quillon_add_benchmark(toolkit_keyboard_bench SOURCES KeyboardBench.cpp LIBS tessel quillon_model quillon_base)

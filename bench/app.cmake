# SPDX-License-Identifier: GPL-3.0-or-later
# A slider drag against the simulated keyboard, in simulated time, with and without the
# coalescing of waiting device tasks.
quillon_add_benchmark(slider_drag_bench SOURCES SliderDragBench.cpp LIBS quillon_app_core quillon_device_sim quillon_store)

# SPDX-License-Identifier: GPL-3.0-or-later
quillon_add_benchmark(store_bench SOURCES StoreBench.cpp LIBS quillon_store)

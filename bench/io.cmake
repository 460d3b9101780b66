# SPDX-License-Identifier: GPL-3.0-or-later
quillon_add_benchmark(io_bench SOURCES XmlDocumentBench.cpp LIBS quillon_io)

# SPDX-License-Identifier: GPL-3.0-or-later
quillon_add_fuzzer(fuzz_xml_document SOURCES XmlDocumentFuzzer.cpp LIBS quillon_io)

// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Clock.h"
#include "base/Log.h"
#include "device/DeviceList.h"
#include "device/sim/SimKeyboard.h"
#include "model/ConfigIni.h"

#include <benchmark/benchmark.h>
#include <fstream>
#include <sstream>

namespace {

// One acknowledged SendReport: checksum, write, the keyboard's handling, read and copy.
void BM_SendReport(benchmark::State& state) {
    // On a manual clock time moves only when it is advanced, so the loop measures the work and not
    // real waiting.
    base::ManualClock clock;
    device::sim::SimKeyboard keyboard(clock, 0x3F51, 0x5A09);
    device::DeviceList list(keyboard, clock);
    list.AddFilter(0x3F51, 0x5A09, "vid_3f51&pid_5a09&mi_02");
    // The filter names the simulated keyboard's vendor and product ids, and the rescan after it
    // puts the keyboard into the list that SendReport uses.
    list.Rescan();
    for (auto _ : state) {
        device::HidReport report;
        report[1] = 0x55;
        report[2] = device::CmdWriteKeys;
        report[5] = 56;
        benchmark::DoNotOptimize(list.SendReport(report, 0));
    }
}
BENCHMARK(BM_SendReport);

void BM_ReadConfigIni(benchmark::State& state) {
    // The file is read once, outside the timed loop, so each iteration times only the parsing.
    std::ifstream in(QUILLON_SOURCE_DIR "/assets/config.ini", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    for (auto _ : state) {
        auto ini = model::ConfigIni::FromBytes(text);
        // The lookup keeps the parsed result in use, so the parse is not optimised away.
        benchmark::DoNotOptimize(ini.GetText(model::config::kVid));
    }
}
BENCHMARK(BM_ReadConfigIni);

} // namespace

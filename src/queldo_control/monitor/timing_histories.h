// Measures the PCRs of each program and the time stamps of each stream.
#pragma once

#include <array>
#include <memory>

#include "queldo_control/monitor/tr_monitor.h"
#include "queldo_control/packets/pass.h"
#include "queldo_control/packets/pes_header.h"

namespace strevan {

class TimingHistories {
public:
    struct Program {
        ProgramInfo info;
        _PCR_HISTORY_REPETITION_t_ repetition;
        _PCR_HISTORY_ACCURACY_t_ accuracy;
        std::optional<int64_t> lastPcr;
        StreamTime lastArrival;
        uint32_t raised = 0;  // limits passed since the last PCR
        uint32_t pcrsSinceSeam = 0;
    };
    struct Stream {
        size_t program = 0;
        ProgramInfo::Stream info;
        _PTS_HISTORY_REPETITION_t_ repetition;
        _PCR_PTS_HISTORY_REPETITION_t_ lead;
        StreamTime lastArrival;
        uint32_t raised = 0;
        bool isJudged = false;  // pictures or sound, whose time stamps must come regularly
    };

    explicit TimingHistories(TrMonitor& monitor) : monitor_(monitor) { pcrSlot_.fill(kNoSlot); }

    // The histories, and the monitor's items, of a program whose PMT is unchanged go on; the others start
    // anew.
    void SetPrograms(std::span<const ProgramInfo> programs);
    void Update(const Pass& pass);
    void ClearExtremes();

    const Program* FindProgram(uint16_t programNumber, uint16_t pcrPid) const;
    const Stream* FindStream(uint16_t programNumber, uint16_t pid) const;

private:
    void Restart();
    void TakePcr(size_t index, const Pass& pass, const PacketRecord& packet);
    void TakeStamps(size_t index, const PesHeader& header, StreamTime arrival, int64_t position);
    void MeasureAccuracy(size_t index, const Pass& pass);
    void CheckAbsence(const Pass& pass);

    // For each PID, the indexes of what it carries, in the order of the lists: `first[pid]` to
    // `first[pid + 1]` in `indexes`. A PID may be the PCR PID of several programs, and a stream of several.
    struct PidIndex {
        std::array<uint32_t, kPidCount + 1> first{};
        std::vector<uint32_t> indexes;

        template <typename Entry, typename PidOf>
        void Build(const std::vector<Entry>& entries, PidOf pidOf);
        std::span<const uint32_t> Of(uint16_t pid) const {
            return std::span(indexes).subspan(first[pid], first[pid + 1] - first[pid]);
        }
    };

    TrMonitor& monitor_;
    // Apart, so that a change of the tables moves them rather than copies their histories.
    std::vector<std::unique_ptr<Program>> programs_;
    std::vector<std::unique_ptr<Stream>> streams_;
    PidIndex pcrPrograms_;
    PidIndex pidStreams_;
    // The PCRs of the pass, by PCR PID: `pcrSamples_[pcrSlot_[pid]]`, taken from after the last
    // discontinuity.
    static constexpr uint16_t kNoSlot = UINT16_MAX;
    std::array<uint16_t, kPidCount> pcrSlot_{};
    std::vector<std::vector<PcrSample>> pcrSamples_;
    std::vector<double> scratch_;
    // Of the PCRs that MeasureAccuracy fits.
    std::vector<double> ticks_;
    std::vector<double> offsets_;
};

}  // namespace strevan

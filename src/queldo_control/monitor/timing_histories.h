// Measures the PCRs of each program and the time stamps of each stream.
#pragma once

#include <bitset>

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

    explicit TimingHistories(TrMonitor& monitor) : monitor_(monitor) {}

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

    TrMonitor& monitor_;
    std::vector<Program> programs_;
    std::vector<Stream> streams_;
    std::bitset<kPidCount> isStream_;
    std::vector<PcrSample> samples_;
    std::vector<double> scratch_;
};

}  // namespace strevan

// A whole conformant multiplex from a list of programs:
//
//     Multiplex mux{.standard = Standard::Dvb, .length = 5s};
//     mux.periods[TableId::Pat] = 600ms;
//     Bytes stream = mux.Builder().Section(kCatPid, cat, {500ms}).Build(mux.length);   // or mux.Build()
#pragma once

#include <map>
#include <string>

#include "common/stream_type.h"
#include "common/transport_stream.h"
#include "support/sections.h"
#include "support/stream_builder.h"

namespace strevan::test {

enum class Standard {
    Mpeg2,  // PAT and PMTs
    Dvb,    // and NIT, SDT, EIT present/following, TDT, TOT
    Atsc,   // and MGT, TVCT, RRT, EIT-0 to EIT-3, ETTs, STT
};

constexpr uint16_t kFirstEitPid = 0x1D00;
constexpr uint16_t kEventEttPid = 0x1E00;
constexpr uint16_t kChannelEttPid = 0x1E80;

struct Track {
    uint8_t streamType;
    uint16_t pid;
    Bytes descriptors;
    // When not set, an MPEG-2 video, MPEG audio or AC-3 track gets small units with true headers and
    // nothing to decode (720x576 at 25 Hz, 16:9; 48 kHz stereo), and any other stays silent. media.h
    // makes real pictures and sound.
    std::optional<ElementaryStream> content;
};

struct Program {
    uint16_t number;
    std::string name;
    uint16_t pmtPid;
    uint16_t pcrPid;
    std::vector<Track> tracks;
    Bytes descriptors;
    uint8_t version = 0;

    Bytes PmtSection() const;
};

// "Test N", with its PMT on PID N * 0x100 (for N up to 28), MPEG-2 video and the PCR on the next PID,
// and MPEG audio on the one after.
Program SimpleProgram(uint16_t number);

struct Multiplex {
    Standard standard = Standard::Dvb;
    Duration length = 3s;
    uint32_t bitRate = kDefaultBitRate;
    std::vector<Program> programs = {SimpleProgram(1)};
    Duration pcrPeriod = 30ms;
    // By table_id, in place of the usual period. With 0 the table is left out, for a test to send its own.
    std::map<uint8_t, Duration> periods;

    StreamBuilder Builder() const;
    Bytes Build() const { return Builder().Build(length); }
};

}  // namespace strevan::test

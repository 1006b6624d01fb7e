// The parsed tables of ISO/IEC 13818-1, the AIT and the splice information, and what all parsed tables share.
#pragma once

#include <cstdint>
#include <vector>

#include "common/bytes.h"

// A descriptor loop, a text or other bytes inside a section. They live as long as the record's unit.
using DescriptorLoop = strevan::ByteSpan;

// One for each section, in the order of their numbers.
using SectionLoops = std::vector<DescriptorLoop>;

constexpr uint16_t kNoExtension = 0xFFFF;

struct TableHeader {
    uint16_t pid = 0;
    uint16_t extension = kNoExtension;
    uint16_t sectionCount = 0;
};

// The extension is the transport_stream_id.
struct PatRecord : TableHeader {
    struct Entry {
        uint16_t programNumber = 0;  // 0: the PID is the network's
        uint16_t pid = 0;
    };
    std::vector<Entry> entries;
};

// The CAT and the TSDT.
struct CatRecord : TableHeader {
    SectionLoops descriptors;
};

// The extension is the program_number. Scrambled means a CA_descriptor or a scrambled packet.
struct PmtRecord : TableHeader {
    struct Stream {
        bool scrambled = false;
        uint8_t streamType = 0;
        uint16_t pid = 0;
        DescriptorLoop descriptors;
    };
    bool scrambled = false;
    uint16_t pcrPid = 0;
    bool pcrScrambled = false;
    SectionLoops programInfo;
    std::vector<Stream> streams;
};

// The extension is the application_type.
struct AitRecord : TableHeader {
    struct Application {
        uint32_t organisationId = 0;
        uint16_t applicationId = 0;
        uint8_t controlCode = 0;
        DescriptorLoop descriptors;
    };
    SectionLoops commonDescriptors;
    std::vector<Application> applications;
};

// The extension is the splice_command_type.
struct SpliceInfoRecord : TableHeader {
    // Of SCTE 35: the length of the command is not given.
    static constexpr uint16_t kUnknownLength = 0xFFF;

    uint8_t protocolVersion = 0;
    uint8_t encryptedPacket = 0;
    uint8_t encryptionAlgorithm = 0;
    uint64_t ptsAdjustment = 0;
    uint8_t cwIndex = 0;
    uint16_t commandLength = 0;  // as sent
    uint8_t commandType = 0;
    DescriptorLoop command;  // measured when its length is not given
    DescriptorLoop descriptors;
};

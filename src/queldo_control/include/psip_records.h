// The parsed tables of ATSC A/65. Their texts are multiple_string_structures.
#pragma once

#include <array>

#include "queldo_control/include/psi_records.h"

struct PsipHeader : TableHeader {
    uint8_t protocolVersion = 0;
};

struct MgtRecord : PsipHeader {
    struct Table {
        uint16_t tableType = 0;
        uint16_t pid = 0;
        uint8_t version = 0;
        uint32_t numberBytes = 0;
        DescriptorLoop descriptors;
    };
    std::vector<Table> tables;
    SectionLoops descriptors;
};

// TVCT and CVCT. The extension is the transport_stream_id.
struct VctRecord : PsipHeader {
    struct Channel {
        std::array<char16_t, 7> shortName{};
        uint16_t majorNumber = 0;
        uint16_t minorNumber = 0;
        uint8_t modulationMode = 0;
        uint32_t carrierFrequency = 0;
        uint16_t channelTsid = 0;
        uint16_t programNumber = 0;
        uint8_t etmLocation = 0;
        uint8_t accessControlled = 0;
        uint8_t hidden = 0;
        uint8_t pathSelect = 0;  // CVCT only
        uint8_t outOfBand = 0;   // CVCT only
        uint8_t hideGuide = 0;
        uint8_t serviceType = 0;
        uint16_t sourceId = 0;
        DescriptorLoop descriptors;
    };
    std::vector<Channel> channels;
    SectionLoops descriptors;
};

// The extension is the rating_region.
struct RrtRecord : PsipHeader {
    struct Value {
        DescriptorLoop abbreviation;
        DescriptorLoop text;
    };
    struct Dimension {
        DescriptorLoop name;
        uint8_t graduatedScale = 0;
        std::vector<Value> values;
    };
    SectionLoops regionNames;
    std::vector<Dimension> dimensions;
    SectionLoops descriptors;
};

// The extension is the source_id.
struct AtscEitRecord : PsipHeader {
    struct Event {
        uint16_t eventId = 0;
        uint32_t startTime = 0;  // GPS seconds
        uint8_t etmLocation = 0;
        uint32_t lengthInSeconds = 0;
        DescriptorLoop title;
        DescriptorLoop descriptors;
    };
    std::vector<Event> events;
};

struct EttRecord : PsipHeader {
    uint32_t etmId = 0;
    SectionLoops messages;
};

struct SttRecord : PsipHeader {
    uint32_t systemTime = 0;  // GPS seconds
    uint8_t gpsUtcOffset = 0;
    uint8_t dsStatus = 0;
    uint8_t dsDayOfMonth = 0;
    uint8_t dsHour = 0;
    DescriptorLoop descriptors;
};

// The extension is dcc_subtype and dcc_id.
struct DcctRecord : PsipHeader {
    struct Term {
        uint8_t selectionType = 0;
        uint64_t selectionId = 0;
        DescriptorLoop descriptors;
    };
    struct Test {
        uint8_t context = 0;
        uint16_t fromMajor = 0;
        uint16_t fromMinor = 0;
        uint16_t toMajor = 0;
        uint16_t toMinor = 0;
        uint32_t startTime = 0;
        uint32_t endTime = 0;
        std::vector<Term> terms;
        DescriptorLoop descriptors;
    };
    std::vector<Test> tests;
    SectionLoops descriptors;
};

// The extension is the dccsct_type.
struct DccsctRecord : PsipHeader {
    struct Update {
        uint8_t updateType = 0;
        uint8_t code = 0;  // by type: 1 a genre category, 2 a state, 3 the state of a county
        uint16_t countyCode = 0;
        DescriptorLoop name;
        DescriptorLoop descriptors;
    };
    std::vector<Update> updates;
    SectionLoops descriptors;
};

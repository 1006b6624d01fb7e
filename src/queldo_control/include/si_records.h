// The parsed tables of DVB: EN 300 468, TS 102 323 (TV-Anytime) and TS 101 191 (the MIP).
#pragma once

#include "queldo_control/include/psi_records.h"

// The mega-frame initialization packet is no section; it is kept as a table of this table_id.
constexpr uint8_t kMipTableId = 0x15;

// NIT and BAT. The extension is the network_id or the bouquet_id.
struct NitRecord : TableHeader {
    struct TransportStream {
        uint16_t transportStreamId = 0;
        uint16_t originalNetworkId = 0;
        DescriptorLoop descriptors;
    };
    SectionLoops descriptors;
    std::vector<TransportStream> transportStreams;
};

// The extension is the transport_stream_id.
struct SdtRecord : TableHeader {
    struct Service {
        uint16_t serviceId = 0;
        uint8_t eitScheduleFlag = 0;
        uint8_t eitPresentFollowingFlag = 0;
        uint8_t runningStatus = 0;
        uint8_t freeCaMode = 0;
        DescriptorLoop descriptors;
    };
    uint16_t originalNetworkId = 0;
    std::vector<Service> services;
};

// The extension is the service_id.
struct DvbEitRecord : TableHeader {
    struct Event {
        uint16_t eventId = 0;
        uint16_t startMjd = 0;
        uint32_t startTime = 0;  // BCD
        uint32_t duration = 0;   // BCD
        uint8_t runningStatus = 0;
        uint8_t freeCaMode = 0;
        DescriptorLoop descriptors;
    };
    uint16_t transportStreamId = 0;
    uint16_t originalNetworkId = 0;
    uint8_t segmentLastSectionNumber = 0;
    uint8_t lastTableId = 0;
    std::vector<Event> events;
};

struct TdtRecord : TableHeader {
    uint16_t mjd = 0;
    uint32_t utcTime = 0;  // BCD
};

struct TotRecord : TdtRecord {
    DescriptorLoop descriptors;
};

struct RstRecord : TableHeader {
    struct Entry {
        uint16_t transportStreamId = 0;
        uint16_t originalNetworkId = 0;
        uint16_t serviceId = 0;
        uint16_t eventId = 0;
        uint8_t runningStatus = 0;
    };
    std::vector<Entry> entries;
};

struct StRecord : TableHeader {
    uint16_t dataLength = 0;
};

struct DitRecord : TableHeader {
    uint8_t transitionFlag = 0;
};

struct SitRecord : TableHeader {
    struct Service {
        uint16_t serviceId = 0;
        uint8_t runningStatus = 0;
        DescriptorLoop descriptors;
    };
    SectionLoops transmissionInfo;
    std::vector<Service> services;
};

// The extension is the container_id.
struct TvaContainerRecord : TableHeader {
    struct Structure {
        uint8_t type = 0;
        uint8_t id = 0;
        uint32_t pointer = 0;
        uint32_t length = 0;
        DescriptorLoop bytes;
    };
    struct Section {
        uint8_t compressionMethod = 0;
        std::vector<Structure> structures;  // method 0
        uint32_t originalSize = 0;          // method 1
        DescriptorLoop compressed;          // method 1
    };
    std::vector<Section> sections;
};

// The extension is the service_id.
struct RctRecord : TableHeader {
    struct Locator {
        uint8_t identifierType = 0;
        uint8_t scheduledTimeReliability = 0;
        uint8_t inlineService = 0;
        uint16_t startDate = 0;
        uint16_t serviceTripletId = 0;   // without inlineService
        uint16_t transportStreamId = 0;  // these three with inlineService
        uint16_t originalNetworkId = 0;
        uint16_t serviceId = 0;
        uint16_t startTime = 0;
        uint16_t duration = 0;
        uint16_t eventId = 0;          // identifier type 1
        uint16_t tvaId = 0;            // types 2 and 3
        uint8_t component = 0;         // type 3
        uint8_t earlyStartWindow = 0;  // these two for type 0 with scheduledTimeReliability
        uint8_t lateEndWindow = 0;
    };
    struct Item {
        uint32_t languageCode = 0;
        DescriptorLoop promotionalText;
    };
    struct Link {
        uint16_t linkInfoLength = 0;
        uint8_t linkType = 0;
        uint8_t classificationSchemeId = 0;
        uint16_t termId = 0;
        uint8_t groupId = 0;
        uint8_t precedence = 0;
        DescriptorLoop mediaUri;  // link types 0 and 2
        Locator locator;          // link types 1 and 2
        std::vector<Item> items;
        uint8_t defaultIconFlag = 0;
        uint8_t iconId = 0;
        DescriptorLoop descriptors;
    };
    uint16_t yearOffset = 0;
    std::vector<Link> links;  // of the last section
    SectionLoops descriptors;
};

// The extension is the service_id.
struct CitRecord : TableHeader {
    struct Entry {
        uint16_t cridRef = 0;
        uint8_t prependStringIndex = 0;
        DescriptorLoop uniqueString;
    };
    uint16_t transportStreamId = 0;
    uint16_t originalNetworkId = 0;
    DescriptorLoop prependStrings;
    std::vector<Entry> entries;
};

// The extension is the context_id.
struct RntRecord : TableHeader {
    struct Authority {
        DescriptorLoop name;
        uint8_t policy = 0;
        DescriptorLoop descriptors;
    };
    struct Provider {
        uint16_t infoLength = 0;
        DescriptorLoop name;
        DescriptorLoop descriptors;
        std::vector<Authority> authorities;
    };
    uint8_t contextIdType = 0;
    SectionLoops commonDescriptors;
    std::vector<Provider> providers;
};

struct MipRecord : TableHeader {
    struct Transmitter {
        uint16_t txIdentifier = 0;
        DescriptorLoop functions;
    };
    uint8_t synchronizationId = 0;
    uint16_t pointer = 0;
    uint8_t periodicFlag = 0;
    uint32_t synchronizationTimeStamp = 0;
    uint32_t maximumDelay = 0;
    // tps_mip
    uint8_t constellation = 0;
    uint8_t hierarchy = 0;
    uint8_t codeRate = 0;
    uint8_t guardInterval = 0;
    uint8_t transmissionMode = 0;
    uint8_t bandwidth = 0;
    uint8_t priority = 0;
    std::vector<Transmitter> transmitters;
};

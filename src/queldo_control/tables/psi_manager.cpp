#include "queldo_control/tables/psi_manager.h"

#include "common/crc32.h"
#include "common/stream_type.h"
#include "common/table_id.h"

namespace strevan {
namespace {

constexpr SlotKey kPatSlot{kPatPid, TableId::Pat};
constexpr SlotKey kCatSlot{kCatPid, TableId::Cat};
constexpr SlotKey kFixedSlots[] = {kPatSlot, kCatSlot, {kTsdtPid, TableId::Tsdt}};
static_assert(std::size(kFixedSlots) == PsiManager::kFixedPids);

constexpr uint8_t kCaptionServiceTag = 0x86;
// Each stream costs its timing histories, and a PMT of many sections could list 50,000. A PMT is one
// section of at most 1,024 bytes (ISO/IEC 13818-1, 2.4.4.8 and 2.4.4.9), which holds at most 201 streams.
constexpr size_t kMaxStreams = 201;

struct TagMeaning {
    uint8_t tag;
    uint8_t meaning;
};

// Application signalling, related content and cue identifier descriptors, and the table_id on their PID.
constexpr TagMeaning kTableTags[] = {{0x6F, TableId::Ait}, {0x74, TableId::Rct}, {0x8A, TableId::SpliceInfo}};
// VBI teletext, teletext and the two AC-3 descriptors, and the type under which their stream is listed.
constexpr TagMeaning kStreamTags[] = {
    {0x46, 0x46}, {0x56, 0x56}, {0x6A, StreamType::Ac3}, {0x81, StreamType::Ac3}};

constexpr uint8_t kListedTypes[] = {
    kUserStreamType,     StreamType::Mpeg2Video,      StreamType::Mpeg1Audio, StreamType::Mpeg2Audio,
    StreamType::AacAdts, StreamType::AacLatm,         StreamType::H264,       kMvcStreamType,
    StreamType::Hevc,    StreamType::DigiCipherVideo, StreamType::Ac3};
constexpr uint8_t kVideoTypes[] = {StreamType::Mpeg1Video, StreamType::Mpeg2Video, StreamType::Mpeg4Video,
                                   StreamType::H264,       kMvcStreamType,         StreamType::Hevc};

constexpr uint8_t kMediaTypes[] = {
    StreamType::Mpeg1Video, StreamType::Mpeg2Video, StreamType::Mpeg1Audio,      StreamType::Mpeg2Audio,
    StreamType::AacAdts,    StreamType::Mpeg4Video, StreamType::AacLatm,         StreamType::H264,
    kMvcStreamType,         StreamType::Hevc,       StreamType::DigiCipherVideo, StreamType::Ac3,
    StreamType::EnhancedAc3};
// EN 300 468: AC-3, enhanced AC-3, DTS and AAC sound carried as private data.
constexpr uint8_t kSoundTags[] = {0x6A, 0x7A, 0x7B, 0x7C};

bool IsAmong(uint8_t value, std::span<const uint8_t> values) {
    return std::ranges::count(values, value) != 0;
}

std::optional<uint8_t> MeaningOf(uint8_t tag, std::span<const TagMeaning> tags) {
    const auto found = std::ranges::find(tags, tag, &TagMeaning::tag);
    return found != tags.end() ? std::optional(found->meaning) : std::nullopt;
}

SlotKey PmtSlot(const ProgramInfo& program) {
    return {program.pmtPid, TableId::Pmt, program.number};
}

// Returns false when a descriptor overruns the loop.
bool AddCaSlots(DescriptorLoop loop, uint8_t tableId, std::set<SlotKey>& slots) {
    return ForEachDescriptor(loop, [&](uint8_t tag, ByteSpan payload) {
        BitReader in(payload);
        in.SkipBits(16 + 3);
        const auto pid = in.Read<uint16_t>(13);
        if (tag == kCaDescriptorTag && !in.Overrun()) slots.insert({pid, tableId});
    });
}

// ATSC A/65, 6.9.2, with the korean_code of TTAS.KO-07.0093.
std::optional<_CC_INFORMATION_UNIT_t> ReadCaptionServices(const PmtRecord::Stream& stream) {
    std::optional<_CC_INFORMATION_UNIT_t> unit;
    ForEachDescriptor(stream.descriptors, [&](uint8_t tag, ByteSpan payload) {
        if (tag != kCaptionServiceTag) return;
        if (!unit) unit = {stream.pid};
        BitReader in(payload);
        in.SkipBits(3);
        for (int services = in.Read<int>(5); services > 0; --services) {
            in.SkipBits(24);
            const bool isDigital = in.ReadFlag();
            in.SkipBits(1);
            const auto number = in.Read<size_t>(6);
            in.SkipBits(2);
            const bool isKorean = in.ReadFlag();
            in.SkipBits(13);
            if (isDigital && number >= 1 && number < unit->koreanCode.size())
                unit->koreanCode[number] = isKorean;
        }
    });
    return unit;
}

}  // namespace

PsiManager::PsiManager(const TableContext& context, EsManager& streams, TimingHistories& timing)
    : context_(context), streams_(streams), timing_(timing), store_(context) {
    store_.Open(kPatSlot);
}

bool PsiManager::TakeOwn(const Section& section) {
    const auto key = SlotFor(section);
    if (!key) return false;
    const auto change = store_.Take(*key, section);
    if (!change || key->tableId > TableId::Pmt) return false;
    sectionTime_ = section.time;
    if (!change->unit || !Apply(*key, *change->unit)) {
        context_.log.Log(EV_TOTAL_INFO_FAILED, section.position, key->tableId, key->extension);
        return false;
    }
    // Once a pass, before the PIDs are counted: it looks at every check.
    unreferencedIsDue_ = true;
    // The PMTs of a pass are timed from its end, or some hundreds at a time, so that the first of many do not
    // take the programs one by one; a PAT is taken at once, as the checks of the PMTs after it in the pass
    // look for its programs.
    timingIsDue_ |= key->tableId == TableId::Pmt;
    if (key->tableId == TableId::Pat) {
        Settle(true);
        context_.tableRepetitions.Clear();
        context_.sectionRepetitions.Clear();
        store_.NoteArrival(*key, section);
    } else if (pmtsCame_.size() == kPmtsTimedAtOnce) {
        Time(false);
    }
    return true;
}

void PsiManager::Settle(bool programsChanged) {
    if (std::exchange(unreferencedIsDue_, false)) context_.monitor.ResetUnreferenced();
    Time(programsChanged);
}

void PsiManager::Time(bool programsChanged) {
    if (!std::exchange(timingIsDue_, false) && !programsChanged) return;
    if (programsChanged) {
        timing_.SetPrograms(programs_, sectionTime_);
    } else {
        // Only PMTs came, each into its place in the list.
        std::ranges::sort(pmtsCame_);
        const auto repeated = std::ranges::unique(pmtsCame_);
        pmtsCame_.erase(repeated.begin(), repeated.end());
        timing_.TakePmts(programs_, pmtsCame_);
    }
    pmtsCame_.clear();
}

std::optional<SlotKey> PsiManager::SlotFor(const Section& section) {
    if (section.pid < std::size(kFixedSlots)) return kFixedSlots[section.pid];
    if (!store_.HasAnyOn(section.pid)) return std::nullopt;
    const bool isLost = section.bytes.empty();
    const uint8_t tableId = isLost ? 0 : section.bytes.front();
    const auto programNumber = static_cast<int32_t>(FindTraits(TableId::Pmt)->extension.Of(section.bytes));
    // What SeekSlotFor finds first for a PMT, without a look at what the PID's section before found.
    if (const SlotKey program{section.pid, TableId::Pmt, programNumber};
        tableId == TableId::Pmt && !isLost && store_.Has(program))
        return program;
    FoundSlot& found = foundSlots_[section.pid];
    const uint32_t revision = store_.Revision() + 1;
    if (found.revision == revision && found.isLost == isLost && found.tableId == tableId &&
        found.programNumber == programNumber)
        return found.key;
    bool isFinal = true;
    const auto key = SeekSlotFor(section, programNumber, isFinal);
    if (isFinal) found = {revision, programNumber, tableId, isLost, key};
    return key;
}

// A section of a foreign table_id goes to the table that it stands in for, whose check then fails. What it
// finds depends on the section's table_id, its program_number and the slots alone, and is final, unless it
// looked at the CRC.
std::optional<SlotKey> PsiManager::SeekSlotFor(const Section& section, int32_t programNumber,
                                               bool& isFinal) const {
    const bool isLost = section.bytes.empty();
    const auto canTake = [&](const SlotKey& key) {
        if (key.tableId == TableId::Pmt) return isLost || key.extension == programNumber;
        return key.tableId != kEcmTableId && key.tableId != kEmmTableId;
    };
    // Of the slots of its own table_id, a PMT can go only to its program's, which SlotFor looked for by key
    // before it came here: a PID may carry the PMTs of thousands of programs.
    const bool isPmt = !isLost && section.bytes.front() == TableId::Pmt;
    const SlotKey* key = isPmt ? nullptr : store_.FindOn(section.pid, [&](const SlotKey& own) {
        return !isLost && own.tableId == section.bytes.front() && canTake(own);
    });
    if (key == nullptr) key = store_.FindOn(section.pid, canTake);
    // The damage may lie in the program_number itself.
    if (key == nullptr && isPmt) {
        key = store_.FindOn(section.pid, [](const SlotKey& own) { return own.tableId == TableId::Pmt; });
        isFinal = key == nullptr;
        if (key != nullptr && Crc32Mpeg2(section.bytes) == 0) return std::nullopt;
    }
    return key != nullptr ? std::optional(*key) : std::nullopt;
}

bool PsiManager::Apply(const SlotKey& key, const _TABLE_ES_Data_Unit_t& unit) {
    if (key.tableId == TableId::Cat) return ApplyCat(*unit.As<CatRecord>());
    if (key.tableId == TableId::Pat) {
        ApplyPat(*unit.As<PatRecord>());
    } else {
        ApplyPmt(*unit.As<PmtRecord>());
    }
    return true;
}

void PsiManager::ApplyPat(const PatRecord& pat) {
    std::map<SlotKey, ProgramInfo*> old;
    for (ProgramInfo& program : programs_) {
        old.emplace(PmtSlot(program), &program);
    }
    std::vector<ProgramInfo> programs;
    programs.reserve(pat.entries.size());
    std::set<SlotKey> slots;
    for (const PatRecord::Entry& entry : pat.entries) {
        ProgramInfo program{entry.programNumber, entry.pid};
        if (entry.programNumber == 0) {
            if (context_.config.s4_AnalyzeMode == _QUELDO_ANALYZE_MODE_e::Mpeg2)
                slots.insert({entry.pid, TableId::Nit});
        } else if (InsertInOrder(slots, PmtSlot(program))) {
            const auto kept = old.find(PmtSlot(program));
            if (kept == old.end()) {
                programs.push_back(std::move(program));
            } else {
                programs.push_back(std::move(*kept->second));
                old.erase(kept);
            }
        }
    }
    for (const auto& [key, gone] : old) {
        List(*gone, false);
        Announce(key, {});
    }
    // A PAT mostly lists its programs in order already.
    if (!std::ranges::is_sorted(programs, {}, &ProgramInfo::number))
        std::ranges::stable_sort(programs, {}, &ProgramInfo::number);
    programs_ = std::move(programs);
    // Each program's PMT announces its streams, once it comes.
    ReserveIn(announcements_, programs_.size());
    Announce(kPatSlot, {std::move(slots)});
}

void PsiManager::ApplyPmt(const PmtRecord& pmt) {
    ProgramInfo program{pmt.extension, pmt.pid, true, pmt.pcrPid};
    program.pmtSince = sectionTime_;
    Announcements announced;
    for (const DescriptorLoop loop : pmt.programInfo) {
        AddCaSlots(loop, kEcmTableId, announced.slots);
    }
    for (const PmtRecord::Stream& stream : pmt.streams) {
        if (program.streams.size() == kMaxStreams) break;
        program.streams.push_back({stream.pid, stream.streamType, IsAmong(stream.streamType, kMediaTypes)});
        AddCaSlots(stream.descriptors, kEcmTableId, announced.slots);
        ForEachDescriptor(stream.descriptors, [&](uint8_t tag, ByteSpan) {
            if (stream.streamType == StreamType::PrivatePes && IsAmong(tag, kSoundTags))
                program.streams.back().isMedia = true;
            if (const auto tableId = MeaningOf(tag, kTableTags))
                announced.slots.insert({stream.pid, *tableId});
            if (const auto type = MeaningOf(tag, kStreamTags))
                announced.streams.push_back({stream.pid, *type});
        });
        if (IsAmong(stream.streamType, kListedTypes)) announced.streams.push_back(program.streams.back());
        if (stream.streamType == StreamType::Scte35)
            announced.slots.insert({stream.pid, TableId::SpliceInfo});
        if (!IsAmong(stream.streamType, kVideoTypes)) continue;
        if (const auto captions = ReadCaptionServices(stream)) program.captions.push_back(*captions);
    }

    const _QUELDO_SETTINGS_PID_Config_t& user = context_.config.pids;
    for (size_t i = 0; i < std::min<size_t>(user.u1_UserPidCount, user.kCapacity); ++i) {
        const uint16_t pid = user.u2_UserPid[i];
        if (user.u2_UserProgram[i] != program.number || pid >= kPidCount ||
            std::ranges::count(program.streams, pid, &ProgramInfo::Stream::pid) != 0) {
            continue;
        }
        program.streams.push_back({pid, kUserStreamType});
        announced.streams.push_back(program.streams.back());
    }
    Announce(PmtSlot(program), std::move(announced));
    // Its slot exists only while the PAT lists it.
    const auto [first, last] = std::ranges::equal_range(programs_, program.number, {}, &ProgramInfo::number);
    ProgramInfo& listed = *std::ranges::find(first, last, program.pmtPid, &ProgramInfo::pmtPid);
    List(listed, false);
    listed = std::move(program);
    List(listed, true);
    pmtsCame_.push_back(static_cast<size_t>(&listed - programs_.data()));
}

bool PsiManager::ApplyCat(const CatRecord& cat) {
    std::set<SlotKey> slots;
    for (const DescriptorLoop loop : cat.descriptors) {
        if (!AddCaSlots(loop, kEmmTableId, slots)) return false;
    }
    Announce(kCatSlot, {std::move(slots)});
    return true;
}

void PsiManager::Announce(const SlotKey& source, Announcements next) {
    Announcements& current = announcements_[source.Ordinal()];
    std::vector<SlotKey> gone;
    std::vector<SlotKey> come;
    std::ranges::set_difference(current.slots, next.slots, std::back_inserter(gone));
    std::ranges::set_difference(next.slots, current.slots, std::back_inserter(come));
    announcers_.Reserve(come.size());
    store_.Reserve(come.size());
    std::ranges::for_each(come, [this](const SlotKey& key) { Hold(key); });
    std::ranges::for_each(gone, [this](const SlotKey& key) { Release(key); });

    std::vector<uint16_t> pids;
    for (size_t i = 0; i < current.streams.size(); ++i) {
        announcedStreams_[current.streams[i].pid].erase({source, i});
        pids.push_back(current.streams[i].pid);
    }
    for (size_t i = 0; i < next.streams.size(); ++i) {
        announcedStreams_[next.streams[i].pid].emplace(Place{source, i}, next.streams[i].streamType);
        pids.push_back(next.streams[i].pid);
    }
    for (const uint16_t pid : pids) {
        const auto& listed = announcedStreams_[pid];
        streams_.SetStream(pid, listed.empty() ? std::nullopt : std::optional(listed.begin()->second));
    }
    if (next.slots.empty() && next.streams.empty()) {
        announcements_.erase(source.Ordinal());
    } else {
        current = std::move(next);
    }
}

void PsiManager::Hold(const SlotKey& key) {
    if ((*announcers_.TryEmplace(key.Ordinal(), 0).first)++ != 0) return;
    if (key.tableId == TableId::Rct) {
        relatedContent_.insert(key);
    } else {
        store_.Announce(key);
    }
}

void PsiManager::Release(const SlotKey& key) {
    if (--*announcers_.Find(key.Ordinal()) != 0) return;
    announcers_.Erase(key.Ordinal());
    if (key.tableId == TableId::Rct) {
        relatedContent_.erase(key);
    } else {
        store_.Withdraw(key);
    }
}

void PsiManager::List(const ProgramInfo& program, bool isListed) {
    if (!program.hasPmt) return;
    if (program.pcrPid < kPidCount)
        isListed ? ++pcrPrograms_[program.pcrPid] : --pcrPrograms_[program.pcrPid];
    for (size_t i = 0; i < program.streams.size(); ++i) {
        const ProgramInfo::Stream& stream = program.streams[i];
        if (stream.pid >= kPidCount) continue;
        const std::tuple place{program.number, program.pmtPid, i};
        if (isListed) {
            programStreams_[stream.pid].emplace(place, stream.streamType);
        } else {
            programStreams_[stream.pid].erase(place);
        }
    }
}

_PID_Property_t_ PsiManager::Classify(uint16_t pid) const {
    if (pid == kNullPid) return {PidKind::Null};
    _PID_Property_t_ property;
    if (pid < kPidCount) {
        property.carriesPcr = pcrPrograms_[pid] != 0;
        if (const auto& listed = programStreams_[pid]; !listed.empty()) {
            property.kind = PidKind::Stream;
            property.id = listed.begin()->second;
        }
    }
    store_.Classify(pid, property);
    return property;
}

}  // namespace strevan

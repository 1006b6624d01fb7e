/*
 * Sorts the sections of one table into versions and keeps a bounded history of them. Take sends a
 * section in force to its sub-table and to the history entry with the same serial; one that is
 * damaged or belongs to the next version goes to the history alone. Repeats answers the repetition
 * case from the byte spans that the last stored section left behind. The pool is shared with other
 * tables and counts the sections in the history, so what adds or drops a version here also settles
 * the pool and resets the cached snapshot.
 */
#include "queldo_control/tables/table_versions.h"

#include "common/table_id.h"

namespace strevan {
namespace {

size_t CountSections(const TableVersion& version) {
    return std::ranges::count_if(version.sections,
                                 [](const SectionEntry& entry) { return entry.bytes != nullptr; });
}

// Sections come in any order, so the vector may have holes. A number past its end and a slot
// without bytes both give null.
const SectionEntry* FindEntry(const TableVersion& version, size_t number) {
    return number < version.sections.size() && version.sections[number].bytes ? &version.sections[number]
                                                                              : nullptr;
}

// Compares what a section header can tell. Serials are left out, because a section that has just
// been read has none yet.
bool IsSameVersion(const TableVersion& a, const TableVersion& b) {
    return std::tie(a.version, a.signature, a.currentNext, a.lastSectionNumber) ==
           std::tie(b.version, b.signature, b.currentNext, b.lastSectionNumber);
}

bool Holds(const TableVersion& version, const TableSection& section) {
    const SectionEntry* entry = FindEntry(version, section.number);
    if (entry == nullptr) return false;
    // The header and the CRC of a MIP change with its continuity counter.
    if (section.traits.form == SectionForm::Mip) {
        return std::ranges::equal(section.traits.BodyOf(*entry->bytes),
                                  section.traits.BodyOf(section.section.bytes));
    }
    return std::ranges::equal(*entry->bytes, section.section.bytes);
}

// One damaged section marks its whole version. TakeAside adds a section only to a version of the
// same kind, so damaged and whole sections do not mix.
bool IsDamaged(const TableVersion& version) {
    return std::ranges::any_of(version.sections, &SectionEntry::crcError);
}

}  // namespace

TableSection::TableSection(const TableTraits& tableTraits, const Section& whole)
    : traits(tableTraits),
      section(whole),
      version{.signature = traits.signature.Of(whole.bytes)},
      extension(traits.extension.Of(whole.bytes, kNoExtension)),
      subTable(traits.subTable.Of(whole.bytes)) {
    if (traits.form == SectionForm::Long) {
        // The version, current_next_indicator, section_number and last_section_number in one look.
        constexpr size_t kVersionOffset = 5;
        // For the bytes C3 00 01 the fields are 0xC30001: version 1, current_next_indicator 1,
        // section 0, last section 1.
        const auto fields = static_cast<uint32_t>(
            BitReader(whole.bytes.subspan(std::min(kVersionOffset, whole.bytes.size()))).PeekBits(24));
        version.version = fields >> 17 & 0x1F;
        version.currentNext = fields >> 16 & 1;
        number = static_cast<uint8_t>(fields >> 8);
        version.lastSectionNumber = static_cast<uint8_t>(fields);
        return;
    }
    BitReader in(whole.bytes.subspan(kSectionHeaderSize));
    if (traits.firstTableId == TableId::Tdt || traits.firstTableId == TableId::Tot) {
        // The first byte after the header stands in for a version. A later time with the same
        // first byte is thus the same version with other bytes: it replaces section 0 there and
        // adds no version to the history.
        version.version = in.Read<uint8_t>();
    } else if (traits.firstTableId == TableId::SpliceInfo) {
        // There is no version field to go by, so the CRC becomes the signature, in place of the
        // one read above: sections with different CRCs are different versions.
        version.signature = BitReader(whole.bytes.last(kSectionCrcSize)).Read<uint32_t>();
    }
}

TableVersions::~TableVersions() {
    // The pool is only referred to and must outlive this object; what the history still holds is
    // given back to it.
    for (const TableVersion& version : history_.versions) {
        pool_.used -= CountSections(version);
    }
}

TableVersions::Outcome TableVersions::Take(const TableSection& section) {
    return section.IsInForce() ? TakeInForce(section) : TakeAside(section);
}

bool TableVersions::Repeats(const TableSection& section) const {
    // A MIP is compared by its body alone, in Holds, and a section of the next version is never
    // among the kept bytes.
    if (section.traits.form == SectionForm::Mip || section.version.currentNext == 0) return false;
    const SubTable* found = FindSubTable(section.subTable);
    if (found == nullptr) return false;
    const SubTable& subTable = *found;
    const std::span<const ByteSpan> kept = subTable.kept;
    if (subTable.extension != section.extension || !IsSameVersion(subTable.collected, section.version) ||
        section.number >= kept.size()) {
        return false;
    }
    const ByteSpan& bytes = kept[section.number];
    // A carousel sends the sections of a sub-table in a row: the first lines of the next one's bytes are
    // fetched meanwhile, and the processor's own prefetch follows a compare that reads on. Written here: a
    // function that only fetches is dropped by the compiler as doing nothing.
    if (section.number + 1U < kept.size()) {
        constexpr size_t kCacheLine = 64;
        const ByteSpan next = kept[section.number + 1];
        __builtin_prefetch(next.data());
        if (next.size() > kCacheLine) __builtin_prefetch(next.data() + kCacheLine);
    }
    // A section that has not come yet has an empty span here, which no real section equals.
    return std::ranges::equal(bytes, section.section.bytes);
}

const TableVersions::SubTable* TableVersions::FindSubTable(uint32_t key) const {
    // The pointer leads into a map node, which stays put while others come and go. Only erasing
    // can invalidate it, so whatever erases sub-tables must clear it first. A failed search leaves
    // the last one in place.
    if (lastFound_ == nullptr || lastFound_->first != key) {
        const auto known = subTables_.find(key);
        if (known == subTables_.end()) return nullptr;
        lastFound_ = &*known;
    }
    return &lastFound_->second;
}

TableVersions::Outcome TableVersions::TakeInForce(const TableSection& section) {
    const auto known = subTables_.find(section.subTable);
    const bool continues = known != subTables_.end() && known->second.extension == section.extension &&
                           IsSameVersion(known->second.collected, section.version);
    if (continues && Holds(known->second.collected, section)) return Outcome::Repetition;
    // Making room may erase other sub-tables and even this one's version in the history, but not
    // this sub-table. The iterator is not used after this, and the history is searched afresh
    // below.
    if (!MakeRoom(section)) return Outcome::PoolFull;

    SubTable& subTable = subTables_[section.subTable];
    if (!continues) {
        subTable.collected = section.version;
        // Serials come from the pool, so they rise across its tables and are shared between
        // versions and sections.
        subTable.collected.serial = pool_.nextSerial++;
        subTable.extension = history_.extension = section.extension;
    }
    const auto kept = std::ranges::find(history_.versions, subTable.collected.serial, &TableVersion::serial);
    // When the version has been dropped from the history meanwhile, it is added again from the
    // sub-table's own copy, with its old serial and the sections collected so far.
    TableVersion& version = kept != history_.versions.end() ? *kept : Append(subTable.collected, section);
    Put(version, section);
    // The copy shares the section buffers with the history. It keeps them alive when the history
    // drops the version, and the spans in `kept` depend on that, so they are rebuilt right after
    // it.
    subTable.collected = version;
    subTable.kept.clear();
    for (const SectionEntry& entry : version.sections) {
        subTable.kept.push_back(entry.bytes ? ByteSpan(*entry.bytes) : ByteSpan());
    }
    return Outcome::Stored;
}

// A damaged section, or one of the next version, goes into the history and no further.
TableVersions::Outcome TableVersions::TakeAside(const TableSection& section) {
    // Versions with the same header fields still differ in kind when one is damaged and the other
    // is not.
    const auto isOfItsKind = [&](const TableVersion& version) {
        return IsSameVersion(version, section.version) && IsDamaged(version) == section.damaged;
    };
    std::vector<TableVersion>& versions = history_.versions;
    if (std::ranges::any_of(
            versions, [&](const auto& version) { return isOfItsKind(version) && Holds(version, section); })) {
        return Outcome::Repetition;
    }
    if (!MakeRoom(section)) return Outcome::PoolFull;

    const auto newest = std::ranges::find_if(versions.rbegin(), versions.rend(), isOfItsKind);
    // A version is filled up only while its slot for this number is free. If section 0 comes
    // damaged twice with different bytes, the second opens a version of its own, so neither is
    // lost.
    if (newest != versions.rend() && FindEntry(*newest, section.number) == nullptr) {
        Put(*newest, section);
    } else {
        TableVersion& version = Append(section.version, section);
        version.serial = pool_.nextSerial++;
        Put(version, section);
    }
    return Outcome::Stored;
}

// With a full pool a table lives on its own history.
bool TableVersions::MakeRoom(const TableSection& section) {
    // Only a section in force may push out history. A damaged one, or one of the next version, is
    // turned away while the pool is full. The loop also ends when this table has nothing left to
    // give, and then the pool may still be full.
    while (pool_.used >= SectionPool::kCapacity && section.IsInForce() && !history_.versions.empty()) {
        DropOldest(section);
    }
    return pool_.used < SectionPool::kCapacity;
}

TableVersion& TableVersions::Append(const TableVersion& version, const TableSection& cause) {
    // Dropping first keeps the history within kMaxVersions. A version that returns from a
    // sub-table brings sections with it, so they are counted here; a new one counts as 0 until
    // Put.
    if (history_.versions.size() == TableSlot::kMaxVersions) DropOldest(cause);
    pool_.used += CountSections(version);
    return history_.versions.emplace_back(version);
}

// A sub-table that others have pushed out, such as the text of a past event, is no longer in force.
void TableVersions::DropOldest(const TableSection& cause) {
    // The history must not be empty. The reference is read until the erase below, so the pool has
    // to be settled before it.
    const TableVersion& oldest = history_.versions.front();
    lastFound_ = nullptr;
    std::erase_if(subTables_, [&](const auto& item) {
        const auto& [key, subTable] = item;
        // The sub-table that causes the drop stays, as its section is about to be stored. `<=`
        // rather than `==` also catches a sub-table whose version went earlier without it.
        const bool retires =
            cause.IsInForce() && key != cause.subTable && subTable.collected.serial <= oldest.serial;
        if (retires && subTable.unitKey) retiredUnits_.push_back(*subTable.unitKey);
        return retires;
    });
    pool_.used -= CountSections(oldest);
    history_.versions.erase(history_.versions.begin());
    snapshot_.reset();
}

std::vector<uint32_t> TableVersions::PastVersions() const {
    std::vector<uint32_t> past;
    for (const TableVersion& version : history_.versions) {
        const bool isCollected = std::ranges::any_of(
            subTables_, [&](const auto& item) { return item.second.collected.serial == version.serial; });
        // Sub-tables are matched by serial, as equal header fields can occur in several versions.
        if (!isCollected) past.push_back(version.serial);
    }
    return past;
}

// Sub-tables are left as they are, which suits a serial from PastVersions. An unknown serial
// changes nothing.
void TableVersions::DropVersion(uint32_t serial) {
    const auto version = std::ranges::find(history_.versions, serial, &TableVersion::serial);
    if (version == history_.versions.end()) return;
    pool_.used -= CountSections(*version);
    history_.versions.erase(version);
    snapshot_.reset();
}

bool TableVersions::GiveWay() {
    if (history_.versions.empty()) return false;
    const TableVersion& oldest = history_.versions.front();
    lastFound_ = nullptr;
    // As in DropOldest, but no section of this table is waiting to be stored, so no sub-table is
    // spared.
    std::erase_if(subTables_, [&](const auto& item) {
        const bool retires = item.second.collected.serial <= oldest.serial;
        if (retires && item.second.unitKey) retiredUnits_.push_back(*item.second.unitKey);
        return retires;
    });
    pool_.used -= CountSections(oldest);
    history_.versions.erase(history_.versions.begin());
    snapshot_.reset();
    return true;
}

void TableVersions::Put(TableVersion& version, const TableSection& section) {
    const ByteSpan bytes = section.section.bytes;
    // Has to be asked before the slot is filled: only a new section takes a place in the pool, a
    // replaced one keeps its own.
    if (FindEntry(version, section.number) == nullptr) ++pool_.used;
    // Never shrinks. Section 3 put into an empty version makes four slots, the first three without
    // bytes.
    version.sections.resize(std::max<size_t>(version.sections.size(), section.number + 1));
    version.sections[section.number] = {std::make_shared<const Bytes>(bytes.begin(), bytes.end()),
                                        pool_.nextSerial++, section.damaged, section.section.position};
    snapshot_.reset();
}

SectionList TableVersions::CompleteSections(const SubTable& subTable) const {
    // An EIT schedule comes in segments, each of which may end early (EN 300 468, 5.2.4).
    constexpr size_t kSegmentSize = 8;
    constexpr SectionField kSegmentLastSection{12, 1};
    const bool isSchedule =
        history_.tableId >= TableId::EitScheduleFirst && history_.tableId <= TableId::EitScheduleOtherLast;

    SectionList sections;
    // Without segments this stays the last section number, so any gap makes the list empty.
    size_t lastNeeded = subTable.collected.lastSectionNumber;
    for (size_t number = 0; number <= subTable.collected.lastSectionNumber; ++number) {
        const bool opensSegment = isSchedule && number % kSegmentSize == 0;
        if (const SectionEntry* entry = FindEntry(subTable.collected, number)) {
            // If section 0 names 2 as the last of its segment, 3 to 7 may be missing, but 8 opens
            // the next segment and must be there.
            if (opensSegment) lastNeeded = kSegmentLastSection.Of(*entry->bytes);
            sections.push_back(entry->bytes);
        } else if (opensSegment || number <= lastNeeded) {
            return {};
        }
    }
    return sections;
}

std::shared_ptr<const TableSlot> TableVersions::Snapshot() const {
    // Copied when first asked for after a change. Whoever holds an older snapshot keeps it
    // unchanged.
    if (!snapshot_) snapshot_ = std::make_shared<const TableSlot>(history_);
    return snapshot_;
}

}  // namespace strevan

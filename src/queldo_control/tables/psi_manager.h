// Follows the PAT, the CAT and the PMTs, and keeps the engine's picture of the programs.
#pragma once

#include "queldo_control/elementary/es_manager.h"
#include "queldo_control/monitor/timing_histories.h"
#include "queldo_control/tables/table_store.h"

namespace strevan {

class PsiManager {
public:
    // The PAT, the CAT and the TSDT, whose PIDs are 0 to 2.
    static constexpr uint16_t kFixedPids = 3;

    PsiManager(const TableContext& context, EsManager& streams, TimingHistories& timing);

    // Returns whether the programs, or the PIDs that are announced, may have changed. Inline for the sections
    // on PIDs where the PSI has no slot, such as the SI's, which are most.
    bool Take(const Section& section) {
        if (section.pid >= kFixedPids && !store_.HasAnyOn(section.pid)) return false;
        return TakeOwn(section);
    }
    // After the sections of a pass, before its timing.
    void Settle() { Settle(false); }
    _PID_Property_t_ Classify(uint16_t pid) const;

    const TableStore& Store() const { return store_; }
    TableStore& Store() { return store_; }
    // In ascending number.
    const std::vector<ProgramInfo>& Programs() const { return programs_; }
    bool KnowsAllPrograms() const { return !programs_.empty(); }
    // The slots for related content, which belongs to the SI.
    const std::set<SlotKey>& RelatedContent() const { return relatedContent_; }

private:
    // What a table says of other PIDs.
    struct Announcements {
        std::set<SlotKey> slots;
        std::vector<ProgramInfo::Stream> streams;  // by the type that their headers have
    };
    // Where a table or a program lists a stream; the first place gives its type.
    using Place = std::tuple<SlotKey, size_t>;
    template <class Key>
    using Listings = std::vector<std::map<Key, uint8_t>>;

    bool TakeOwn(const Section& section);
    std::optional<SlotKey> SlotFor(const Section& section);
    std::optional<SlotKey> SeekSlotFor(const Section& section, int32_t programNumber, bool& isFinal) const;
    bool Apply(const SlotKey& key, const _TABLE_ES_Data_Unit_t& unit);
    void ApplyPat(const PatRecord& pat);
    void ApplyPmt(const PmtRecord& pmt);
    bool ApplyCat(const CatRecord& cat);
    // Replaces what the table announced, and changes only the slots and streams that differ.
    void Announce(const SlotKey& source, Announcements next);
    void Hold(const SlotKey& key);
    void Release(const SlotKey& key);
    // Adds the program's PIDs to what Classify finds, or takes them away.
    void List(const ProgramInfo& program, bool isListed);
    void Settle(bool programsChanged);
    // Gives the timing the programs, or the PMTs that came.
    void Time(bool programsChanged);

    TableContext context_;
    EsManager& streams_;
    TimingHistories& timing_;
    // Of the section that the tables take in.
    StreamTime sectionTime_;
    TableStore store_;
    // What SlotFor found for the last section on each PID, and for what: the sections of a PID mostly go to
    // one table, and the search walks the store's tree of slots. Good while no slot opens or closes.
    struct FoundSlot {
        uint32_t revision = 0;  // of the store, plus one; 0 for nothing found
        int32_t programNumber = 0;
        uint8_t tableId = 0;
        bool isLost = false;
        std::optional<SlotKey> key;
    };
    std::vector<FoundSlot> foundSlots_ = std::vector<FoundSlot>(kPidCount);

    std::vector<ProgramInfo> programs_;
    // The places in programs_ of the programs whose PMT came since the timing last took them.
    std::vector<size_t> pmtsCame_;
    // The first PMTs of thousands of programs mostly come in one pass. Taken all at once at its end, they
    // would keep the getters out for tens of milliseconds; so they are timed a share at a time, each between
    // two sections. The timing looks at them only once the sections of the pass are taken.
    static constexpr size_t kPmtsTimedAtOnce = 500;
    bool timingIsDue_ = false;
    bool unreferencedIsDue_ = false;
    // What the programs make of each PID, for Classify: how many take their PCRs from it, and the streams,
    // by program_number, PMT PID and place in the PMT.
    std::vector<uint32_t> pcrPrograms_ = std::vector<uint32_t>(kPidCount);
    Listings<std::tuple<uint16_t, uint16_t, size_t>> programStreams_ = decltype(programStreams_)(kPidCount);
    // By the Ordinal of the table that makes them.
    std::unordered_map<uint64_t, Announcements, KeyHash> announcements_;
    // How many tables announce each slot, by its Ordinal.
    KeyIndex<uint32_t> announcers_;
    Listings<Place> announcedStreams_ = Listings<Place>(kPidCount);
    std::set<SlotKey> relatedContent_;
};

}  // namespace strevan

// Measures the PCRs of each program and the time stamps of each stream.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/large_pages.h"
#include "queldo_control/monitor/pcr_accuracy.h"
#include "queldo_control/monitor/program_clock.h"
#include "queldo_control/monitor/tr_monitor.h"
#include "queldo_control/packets/pass.h"
#include "queldo_control/packets/pes_header.h"

namespace strevan {

// A PCR repeats on its values, and stays away on the stream's time line. A time stamp is timed on the clock
// of its own program, between the PCRs of its PCR_PID that bracket it: it waits for the next of them.
class TimingHistories {
public:
    static constexpr size_t kCacheLine = 64;

    struct Stream;
    // A PES header that waits for the next PCR of its program.
    // The DTS apart from whether there is one: an optional copied whole from the PES header, which was just
    // written piece by piece, would wait for every store before it.
    struct Stamp {
        Stream* stream;
        int64_t at;
        int64_t position;
        int64_t pts;
        int64_t dts;
        bool hasDts;
    };
    // What the PCRs of a pass measured, for the histories, which take it when the pass has been timed: each
    // PCR writes beside the rest of what it looks at, and does not reach into both ends of two long rings.
    struct Measured {
        static constexpr size_t kRoom = 16;

        uint8_t intervals = 0;
        uint8_t accuracies = 0;
        std::array<uint32_t, kRoom> intervalsMs{};
        std::array<int32_t, kRoom> accuraciesNs{};

        bool IsEmpty() const { return intervals == 0 && accuracies == 0; }
    };
    // What only the leader of a PCR PID uses: the line through its PCRs and their histories. A program has
    // it from when it first leads, so that the many programs that share a PCR PID cost little memory.
    struct alignas(kCacheLine) Lead {
        PcrAccuracy line;
        _PCR_HISTORY_REPETITION_t_ repetition;
        _PCR_HISTORY_ACCURACY_t_ accuracy;
    };
    // Owns its Lead, if any; a copy of a program copies it.
    class LeadState {
    public:
        LeadState() = default;
        LeadState(const LeadState& other) : lead_(Copy(other)) {}
        LeadState& operator=(const LeadState& other) {
            if (this != &other) lead_ = Copy(other);
            return *this;
        }
        LeadState(LeadState&&) noexcept = default;
        LeadState& operator=(LeadState&&) noexcept = default;
        ~LeadState() = default;

        Lead* Get() const { return lead_.get(); }
        Lead* operator->() const { return lead_.get(); }
        Lead& operator*() const { return *lead_; }
        explicit operator bool() const { return lead_ != nullptr; }
        void Begin() {
            if (!lead_) lead_ = std::make_unique<Lead>();
        }

    private:
        static std::unique_ptr<Lead> Copy(const LeadState& other) {
            return other.lead_ ? std::make_unique<Lead>(*other.lead_) : nullptr;
        }
        std::unique_ptr<Lead> lead_;
    };
    // What each PCR looks at lies together, ahead of the long histories, and on as few cache lines as it
    // fills: a multiplex of many programs leaves little of each in the cache from one of its PCRs to the
    // next.
    // Programs that share a PCR PID share its clock and what its PCRs measure: the first of them in the list,
    // their leader, keeps them, and a PCR costs the same whatever the number of programs on it.
    struct alignas(kCacheLine) Program {
        ProgramClock clock;
        Absence pcrAbsence;  // on the stream's time line
        LeadState lead;      // on every leader
        uint32_t leader = 0;
        std::vector<Stamp> stamps;
        Measured measured;  // not yet in the histories
        // On a leader: the monitor's count of forgotten passes when every program on the PID had last passed
        // the checks of a PCR's steps, and of its accuracy; and the programs whose time stamps wait.
        uint64_t stepsPassed = UINT64_MAX;
        uint64_t accuracyPassed = UINT64_MAX;
        std::vector<uint32_t> stamped;
        bool isListedStamped = false;  // in stampedLeaders_
        ProgramInfo info;
    };
    // A time stamp writes the ends of three rings, each on a line of its own, and reads which stream it is:
    // that lies behind the rings, on the line of the last ring's ends.
    struct alignas(kCacheLine) Stream {
        _PTS_HISTORY_REPETITION_t_ repetition;
        _PCR_PTS_HISTORY_REPETITION_t_ lead;
        size_t program = 0;
        size_t index = 0;  // in the list
        ProgramInfo::Stream info;
    };

    explicit TimingHistories(TrMonitor& monitor) : monitor_(monitor) {}

    void SetClock(const TimeLine& clock) { clock_ = &clock; }
    // The histories, and the monitor's items, of a program whose PMT is unchanged go on; the others start
    // anew. A change at `before` (a PAT's) is judged after the time stamps that came before it of what goes.
    void SetPrograms(std::span<const ProgramInfo> programs, StreamTime before = {});
    // After the PMTs of a pass, the PAT unchanged: `programs` is the list of the call before but at the
    // places `changed`, in ascending order, whose PMTs came. As SetPrograms; where those programs are added
    // or timed alike, as the PMTs of a multiplex first arrive, it costs what they add and what they move.
    void TakePmts(std::span<const ProgramInfo> programs, std::span<const size_t> changed);
    // The views whose tables are taken before their timing.
    void Expect(std::span<const Pass> views) { pending_ = views; }
    // Views follow one another in the stream, and their times are final.
    void Update(const Pass& pass);
    // The stream is judged up to `now`, at offset `end`: what stays away is raised.
    void CheckAbsence(StreamTime now, int64_t end);
    // No more PCRs come: the time stamps that wait for one are timed at the last rate.
    void EndInput();
    // After EndInput, where a file ends at `now`, at offset `end`: time stamps that have stayed away beyond
    // their limit are raised once more.
    void CheckAbsenceAtEnd(StreamTime now, int64_t end);
    void ClearExtremes();

    const Program* FindProgram(uint16_t programNumber, uint16_t pcrPid) const;
    // The PCR_PIDs of the programs, and a count that changes with them.
    std::span<const uint16_t> PcrPids() const { return pcrPids_; }
    uint64_t ProgramsChanged() const { return programsChanged_; }
    const Stream* FindStream(uint16_t programNumber, uint16_t pid) const;

private:
    // Memory that is kept until the end, each block backed at once rather than a page at each first touch.
    class BlockMemory {
    public:
        static constexpr size_t kAlignment = 64;

        BlockMemory() = default;
        BlockMemory(const BlockMemory&) = delete;
        BlockMemory& operator=(const BlockMemory&) = delete;
        ~BlockMemory();
        void* Add(size_t size);

    private:
        struct Block {
            void* start;
            size_t size;
            bool isMapped;
        };
        std::vector<Block> blocks_;
    };
    // Room for the programs or the streams, in blocks that grow to a large page: the PMTs of a multiplex of
    // thousands of programs first arrive within a second, and an allocation of each from the heap, which
    // grows a page at a time, cost more than filling it. What goes leaves its room to the next.
    template <class T>
    class Blocks {
    public:
        struct Free {
            Blocks* blocks;
            void operator()(T* item) const { blocks->Release(item); }
        };
        using Ptr = std::unique_ptr<T, Free>;

        // What `build()` returns, built in its room rather than copied there.
        template <class Build>
        Ptr Make(Build build) {
            void* room = Take();
            try {
                return Ptr(new (room) T(build()), Free{this});
            } catch (...) {
                free_.push_back(static_cast<Room*>(room));
                throw;
            }
        }

    private:
        struct alignas(T) alignas(BlockMemory::kAlignment) Room {
            std::byte bytes[sizeof(T)];
        };
        static constexpr size_t kFirstBlock = size_t{32} << 10;

        void* Take() {
            if (free_.empty()) {
                const size_t size = std::max(sizeof(Room), std::min(kLargePage, kFirstBlock << blocks_));
                const size_t count = size / sizeof(Room);
                auto* const block = static_cast<Room*>(memory_.Add(size));
                if (size < kLargePage) ++blocks_;
                // Taken from the back, they are used in the order of their addresses.
                for (size_t i = count; i-- > 0;) {
                    free_.push_back(block + i);
                }
            }
            Room* room = free_.back();
            free_.pop_back();
            return room;
        }
        void Release(T* item) {
            item->~T();
            free_.push_back(reinterpret_cast<Room*>(item));
        }

        BlockMemory memory_;
        size_t blocks_ = 0;  // up to the first of a large page
        std::vector<Room*> free_;
    };
    using ProgramPtr = Blocks<Program>::Ptr;
    using StreamPtr = Blocks<Stream>::Ptr;

    void Restart();
    // What SetPrograms and TakePmts make of the lists of programs and streams, from the program `from` on,
    // all before it as it was; then the monitor is told.
    // The programs whose time stamps wait are found from their stamps, or else from the lists of the leaders.
    void Relist(size_t from, size_t fromStream, bool fromStamps);
    // A list where a program's key or a stream's PID within a program repeats, of which SetPrograms makes
    // copies each time.
    static bool IsIrregular(std::span<const ProgramInfo> programs);
    static bool HasRepeatedPids(const ProgramInfo& program);
    // A function that only fetches ahead looks pure to the compiler, which drops a call to it unless it is
    // inlined first. Before the PCR `next` of the pass is taken:
    [[gnu::always_inline]] void FetchAhead(std::span<const PcrSample> pcrs, size_t next) const;
    // Before the landmark `next` of the pass is taken:
    [[gnu::always_inline]] void FetchStreamsAhead(std::span<const PacketRecord> landmarks, size_t next) const;
    // A PCR at its offset in the stream, with its time on the stream's time line and its position in the
    // file. The time comes in registers: built on the stack, it would be read back whole and stall.
    void TakePcr(std::span<const uint32_t> programs, const PcrSample& pcr, StreamTime time, int64_t position);
    // What the accuracy judged, for each program on the PID of the first of `programs`, their leader.
    void TakeAccuracies(std::span<const uint32_t> programs, const PcrAccuracy::Verdicts& verdicts);
    Program& LeaderOf(const Program& program) const { return *programs_[program.leader]; }
    // The time stamps that wait on the programs of a leader's PCR PID.
    void JudgeStampsOn(Program& leader);
    void TakeStamps(Stream& stream, const PesHeader& header, const Pass& pass, const PacketRecord& packet);
    void Judge(const Stamp& stamp, const Program& program);
    void RaisePcrsDue(size_t index, int64_t now, int64_t end);
    // The histories of the programs take what their PCRs measured.
    void Settle();
    void Settle(Program& program);
    void RaiseStampsDue(size_t stream, const Program& program, int64_t now, int64_t end);

    // When a stream's time stamps last came. Each pass looks at every stream for what stays away, and the
    // streams, with their long histories, lie far apart: this lies together, in the order of the list.
    struct StreamWatch {
        // On the clock of the program, whose epoch it carries, or without one on the stream's time line.
        Absence absence;
        uint32_t program = 0;
        uint32_t leader = 0;  // the program whose clock times it: that of `program`
        uint16_t pid = 0;
        bool onProgramClock = false;
        bool isJudged = false;  // pictures or sound, whose time stamps must come regularly
    };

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
    const TimeLine* clock_ = nullptr;
    // Apart, so that a change of the tables moves them rather than copies their histories; the blocks
    // outlive them.
    Blocks<Program> programBlocks_;
    Blocks<Stream> streamBlocks_;
    std::vector<ProgramPtr> programs_;
    std::vector<StreamPtr> streams_;
    std::vector<StreamWatch> watches_;  // of streams_
    // Those whose time stamps a pass's check of absences found due, and by when.
    struct DueStream {
        uint32_t stream;
        int64_t until;
    };
    std::vector<DueStream> dueStreams_;
    // Of programs_: the leaders, and the programs whose clock has PCRs, the leaders among them (only a
    // leader's clock takes PCRs), so that a pass's check of absences need not visit every program.
    std::vector<uint32_t> leaders_;
    std::vector<uint32_t> clocked_;
    // The leaders whose `stamped` may hold programs, each once.
    std::vector<uint32_t> stampedLeaders_;
    // The size of the list of the last call, and the place in it of each program timed.
    size_t listSize_ = 0;
    std::vector<size_t> listPlaces_;
    bool isIrregular_ = false;
    PidIndex pcrPrograms_;
    std::vector<uint32_t> unsettled_;  // the programs whose histories have yet to take what was measured
    // The time stamps that JudgeStampsOn judges, each with the program whose clock times it.
    struct Judging {
        Stamp stamp;
        const Program* clock;
    };
    std::vector<Judging> judging_;  // kept for its memory
    // What TakePmts adds, and where the programs that it moves go; kept for their memory.
    std::vector<ProgramPtr> freshPrograms_;
    std::vector<StreamPtr> freshStreams_;
    std::vector<uint32_t> movedPrograms_;
    PidIndex pidStreams_;
    std::span<const Pass> pending_;
    std::vector<uint16_t> pcrPids_;
    uint64_t programsChanged_ = 0;
};

}  // namespace strevan

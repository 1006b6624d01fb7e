// The table_id values of the tables that Strevan knows.
#pragma once

#include <cstdint>

// Plain constants, not an enumeration: a table_id from a stream can be any byte.
namespace strevan::TableId {

// ISO/IEC 13818-1
constexpr uint8_t Pat = 0x00;
constexpr uint8_t Cat = 0x01;
constexpr uint8_t Pmt = 0x02;
constexpr uint8_t Tsdt = 0x03;

// EN 300 468, TS 102 809 and TS 102 323
constexpr uint8_t Nit = 0x40;
constexpr uint8_t NitOther = 0x41;
constexpr uint8_t Sdt = 0x42;
constexpr uint8_t SdtOther = 0x46;
constexpr uint8_t Bat = 0x4A;
constexpr uint8_t Eit = 0x4E;
constexpr uint8_t EitOther = 0x4F;
constexpr uint8_t EitScheduleFirst = 0x50;
constexpr uint8_t EitScheduleLast = 0x5F;
constexpr uint8_t EitScheduleOtherFirst = 0x60;
constexpr uint8_t EitScheduleOtherLast = 0x6F;
constexpr uint8_t Tdt = 0x70;
constexpr uint8_t Rst = 0x71;
constexpr uint8_t St = 0x72;
constexpr uint8_t Tot = 0x73;
constexpr uint8_t Ait = 0x74;
constexpr uint8_t Container = 0x75;
constexpr uint8_t Rct = 0x76;
constexpr uint8_t Cit = 0x77;
constexpr uint8_t Rnt = 0x79;
constexpr uint8_t Dit = 0x7E;
constexpr uint8_t Sit = 0x7F;

// ATSC A/65
constexpr uint8_t Mgt = 0xC7;
constexpr uint8_t Tvct = 0xC8;
constexpr uint8_t Cvct = 0xC9;
constexpr uint8_t Rrt = 0xCA;
constexpr uint8_t AtscEit = 0xCB;
constexpr uint8_t Ett = 0xCC;
constexpr uint8_t Stt = 0xCD;
constexpr uint8_t Dcct = 0xD3;
constexpr uint8_t Dccsct = 0xD4;

// SCTE 35
constexpr uint8_t SpliceInfo = 0xFC;

// Fills a packet after its last section.
constexpr uint8_t Stuffing = 0xFF;

}  // namespace strevan::TableId

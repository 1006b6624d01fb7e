// The body of each table: what lies between the section's header and its CRC.
#pragma once

#include "queldo/dissectors/section_cursor.h"

namespace strevan::dissect {

// ISO/IEC 13818-1 and TS 102 809
void DecodePat(SectionCursor& in);
void DecodePmt(SectionCursor& in);
void DecodeCatOrTsdt(SectionCursor& in);
void DecodeAit(SectionCursor& in);

// SCTE 35
void DecodeSpliceInfo(SectionCursor& in);

// ATSC A/65
void DecodeMgt(SectionCursor& in);
void DecodeVct(SectionCursor& in);
void DecodeRrt(SectionCursor& in);
void DecodeAtscEit(SectionCursor& in);
void DecodeEtt(SectionCursor& in);
void DecodeStt(SectionCursor& in);
void DecodeDcct(SectionCursor& in);
void DecodeDccsct(SectionCursor& in);

// EN 300 468
void DecodeNit(SectionCursor& in);
void DecodeSdt(SectionCursor& in);
void DecodeBat(SectionCursor& in);
void DecodeDvbEit(SectionCursor& in);
void DecodeTdt(SectionCursor& in);
void DecodeRst(SectionCursor& in);
void DecodeSt(SectionCursor& in);
void DecodeTot(SectionCursor& in);
void DecodeDit(SectionCursor& in);
void DecodeSit(SectionCursor& in);

// TS 102 323
void DecodeCt(SectionCursor& in);
void DecodeRct(SectionCursor& in);
void DecodeCit(SectionCursor& in);
void DecodeRnt(SectionCursor& in);

// TS 101 191
void DecodeMip(SectionCursor& in);

}  // namespace strevan::dissect

#pragma once
// Page 0 of a Jet 4 or ACE file: signature, version, and the RC4-masked run of database settings.

#include <cstdint>

#include "jet/writer/writer.h"

namespace jet::writer_detail {

// Fills the 4096-byte page: code page, no database key, no password, general sort order,
// and the creation date (days since 1899-12-30), which also keys the password mask.
void writeHeaderPage(uint8_t* page, FileFormat format, uint16_t codePage, double creationDate);

}  // namespace jet::writer_detail

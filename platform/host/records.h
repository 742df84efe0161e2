// Filling the host records that plug-ins reserve (layouts in sdk/zv_records.h). Each function
// zeroes the whole record first, then writes its fields; names that do not fit their slot are
// cut short and always end in a NUL.
#pragma once

#include "host_files.h"

namespace standin::records {

void fillVtcHeader(const VtcFile& vtc, void* record);
void fillVoisRecord(const VoiFile& vois, void* record);
void fillVoiRecord(const Voi& voi, void* record);
void fillProtocolRecord(const ProtocolFile& protocol, void* record);
// The record points into `condition`, which must outlive the plug-in's use of it.
void fillConditionRecord(const ProtocolCondition& condition, void* record);
// A condition record with no name, no intervals and null pointers.
void clearConditionRecord(void* record);
void fillVmrMainHeader(const QString& path, void* record);

}  // namespace standin::records

// Where a zone's label point goes: inside its outline, where the text has the most room.
#pragma once

#include "common/record.h"

// Sets record.label_point: the AT position when the record has one, the centre of a record that
// is one circle, the middle of an outline of two distinct points (a cable), the one point of an
// outline of one, and otherwise the centre of the largest circle inside the outline (an outline
// that crosses itself is mended first). Leaves has_label_point false only when GEOS fails.
void place_label_point(finished_record& record);

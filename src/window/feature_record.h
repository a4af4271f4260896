// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The chosen feature's record: its values, section mask, frame and picture, and the opening
// of its sections.

#include "stage/stage_state.h"

namespace vokt {

void ReadFeatureRecord(Menu& m);
void OpenSection(Menu& m, int k, SectionOrigin origin);
void tabberTimer(Menu& m);
// Loads kDatabaseImages + the record's picture, or the fallback picture, into the feature
// picture's item (kFeaturePictureItem), opaque.
void LoadFeaturePicture(Menu& m);

}  // namespace vokt

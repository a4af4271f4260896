#include "window/feature_record.h"

#include "stage/stage_state.h"

namespace vokt {

void ReadFeatureRecord(Menu&) {}
void OpenSection(Menu&, int, SectionOrigin) {}
void tabberTimer(Menu&) {}
void LoadFeaturePicture(Menu&) {}

}  // namespace vokt

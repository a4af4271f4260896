#include "stage/asset_loading.h"

#include "stage/stage_state.h"

namespace vokt {

void LoadStageAssets(Menu&) {}

}  // namespace vokt

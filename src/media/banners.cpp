#include "media/banners.h"

#include "stage/stage_state.h"

namespace vokt {

void LoadBanners(Menu&) {}
void gbanClick(Menu&, int) {}

}  // namespace vokt

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The three banner adverts of the bottom bar, picked once at loading.

#include <QString>

namespace vokt {

class Menu;

// The control file of an advert slot (1..3): "Database\Control\gban<slot>.txt".
QString bannerControlFile(int slot);

// Reads gban1.txt to gban3.txt and picks the advert of each slot.
void LoadBanners(Menu& m);
void gbanClick(Menu& m, int slot);  // slot 1..3

}  // namespace vokt

#pragma once
// Loading every picture of the stage and the side panel, once, and giving every sprite its
// first place.

namespace vokt {

class Menu;

// Loads the pictures in their fixed order and places thumbnails, headers, background sprites,
// tabs and the window group; runs the banner set-up on the way. A picture that cannot be read
// ends the loading at that file.
void LoadStageAssets(Menu& m);

}  // namespace vokt

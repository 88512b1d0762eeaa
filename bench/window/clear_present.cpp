// The floor of an idle window: clears the game's window and presents it every frame,
// nothing else (see floor.h).
#include "floor.h"

int main(int argc, char** argv) {
    floorbench::Options o;
    if (!floorbench::parse(argc, argv, o)) return 2;
    floorbench::Window w;
    if (!w.open(o)) return 1;
    return floorbench::run(o, w, [&w](double) {
        SDL_SetRenderDrawColor(w.renderer, 0x6C, 0x5C, 0xE7, 0xFF);
        SDL_RenderClear(w.renderer);
    });
}

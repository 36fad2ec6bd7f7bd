package com.shardline.game;

import org.libsdl.app.SDLActivity;

/**
 * The game's activity. SDL's activity owns the surface, touches, keys, text input and the life
 * cycle; it loads the libraries below in order and calls SDL_main in the last one, which is the
 * game (it runs the game's start hook, and does so again when the activity is made anew).
 */
public class ShardlineActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "SDL2_image", "SDL2_mixer", "SDL2_ttf", "shardline_game"};
    }
}

package org.libsdl.app;

import android.content.Context;

/** The part of SDL's activity that the app's SDK class uses. */
public class SDLActivity {
    public static Context getContext() { return null; }
}

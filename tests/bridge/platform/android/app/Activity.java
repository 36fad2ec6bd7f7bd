package android.app;

import android.content.Context;

/** The part of the platform's Activity that the app's SDK class uses. */
public abstract class Activity extends Context {
    public abstract void runOnUiThread(Runnable action);
    public abstract void finish();
}

package android.content;

import android.content.pm.PackageManager;

/** The part of the platform's Context that the app's SDK class uses. */
public abstract class Context {
    public static final int MODE_PRIVATE = 0;

    public abstract SharedPreferences getSharedPreferences(String name, int mode);
    public abstract PackageManager getPackageManager();
    public abstract String getPackageName();
}

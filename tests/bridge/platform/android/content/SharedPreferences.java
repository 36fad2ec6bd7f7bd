package android.content;

/** The part of the platform's SharedPreferences that the app's SDK class uses. */
public interface SharedPreferences {
    interface Editor {
        Editor putString(String key, String value);
        void apply();
    }

    String getString(String key, String defaultValue);
    Editor edit();
}

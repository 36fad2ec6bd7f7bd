package android.content.pm;

/** The part of the platform's PackageManager that the app's SDK class uses. */
public abstract class PackageManager {
    public static class NameNotFoundException extends Exception {}

    public abstract PackageInfo getPackageInfo(String packageName, int flags) throws NameNotFoundException;
}

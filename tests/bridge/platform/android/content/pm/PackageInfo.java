package android.content.pm;

/** The part of the platform's PackageInfo that the app's SDK class uses. */
public class PackageInfo {
    public String versionName;
}

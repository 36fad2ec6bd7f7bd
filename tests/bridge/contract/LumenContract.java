import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.net.URL;
import java.net.URLClassLoader;
import java.nio.file.Paths;
import java.util.StringJoiner;
import java.util.TreeSet;

/**
 * The app's SDK class must offer what the game calls and declare the natives the game exports,
 * exactly as the test double does (the bridge tests check the double against the game's calls);
 * the double's own controls, marked {@code @Control}, are left out. Arguments: the jar with the
 * app's class, the jar with the double. Prints what differs and exits 1 when anything does.
 */
public final class LumenContract {
    private static final String CLASS = "com.android.client.Lumen";

    public static void main(String[] args) throws Exception {
        Class<?> app = load(args[0]);
        Class<?> testDouble = load(args[1]);
        boolean same = compare("natives", methods(app, true), methods(testDouble, true));
        same &= compare("SDK operations", methods(app, false), methods(testDouble, false));
        System.exit(same ? 0 : 1);
    }

    // Without running the class's static initialiser: neither jar can run outside its host.
    private static Class<?> load(String jar) throws Exception {
        URLClassLoader loader = new URLClassLoader(new URL[] {Paths.get(jar).toUri().toURL()}, null);
        return Class.forName(CLASS, false, loader);
    }

    // The public static methods, natives or the others, as "name(parameters)answer".
    private static TreeSet<String> methods(Class<?> type, boolean natives) {
        TreeSet<String> found = new TreeSet<>();
        for (Method m : type.getDeclaredMethods()) {
            int modifiers = m.getModifiers();
            if (Modifier.isNative(modifiers) != natives || !Modifier.isStatic(modifiers)) continue;
            if (!natives && (!Modifier.isPublic(modifiers) || isControl(m))) continue;
            StringJoiner parameters = new StringJoiner(",", m.getName() + "(", ")" + m.getReturnType().getName());
            for (Class<?> p : m.getParameterTypes()) parameters.add(p.getName());
            found.add(parameters.toString());
        }
        return found;
    }

    private static boolean isControl(Method m) {
        for (var a : m.getAnnotations())
            if (a.annotationType().getSimpleName().equals("Control")) return true;
        return false;
    }

    private static boolean compare(String what, TreeSet<String> app, TreeSet<String> testDouble) {
        TreeSet<String> missing = new TreeSet<>(testDouble);
        missing.removeAll(app);
        TreeSet<String> extra = new TreeSet<>(app);
        extra.removeAll(testDouble);
        for (String m : missing) System.out.println(what + ": the app's class lacks " + m);
        for (String m : extra) System.out.println(what + ": only the app's class has " + m);
        if (app.isEmpty()) System.out.println(what + ": none found in the app's class");
        return missing.isEmpty() && extra.isEmpty() && !app.isEmpty();
    }
}

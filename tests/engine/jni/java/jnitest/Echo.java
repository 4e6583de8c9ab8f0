package jnitest;

// Static methods the JNI helper tests call: a String and an int in, a boolean or a String out.
public final class Echo {
    public static String lastText = "";
    public static int lastNumber = -1;

    public static boolean accept(String text, int number) {
        lastText = text;
        lastNumber = number;
        return text != null && text.codePointCount(0, text.length()) == number;
    }

    public static String repeat(String text, int times) {
        StringBuilder out = new StringBuilder();
        for (int i = 0; i < times; i++) {
            out.append(text);
        }
        return out.toString();
    }

    public static String nothing() {
        return null;
    }

    public static String last() {
        return lastText + "#" + lastNumber;
    }
}

package hosttest;

// The phone's GL view for the tests (native helper libzx_test_glview): an OpenGL ES 2.0 context current on
// the calling thread, drawing into an off-screen frame of the asked size.
public final class GLView {
    public static native boolean create(int width, int height);

    // Makes the context current and binds the frame, as the view does before each frame.
    public static native void bind();

    // 0xRRGGBBAA of a pixel, x from the left, y from the top; 0 outside the frame.
    public static native int pixel(int x, int y);

    // The frame as a PPM picture.
    public static native boolean save(String path);

    private GLView() {}
}

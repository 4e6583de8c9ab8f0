package hosttest;

// The phone's GL view for the tests (native helper libzx_test_glview): an OpenGL ES 2.0 context current on
// the calling thread, drawing into an off-screen frame of the asked size.
public final class GLView {
    public static native boolean create(int width, int height);

    // Makes the context current and binds the frame, as the view does before each frame.
    public static native void bind();

    // 0xRRGGBBAA of a pixel, x from the left, y from the top; 0 outside the frame.
    public static native int pixel(int x, int y);

    // The whole frame, top row first, each pixel 0xRRGGBBAA.
    public static native int[] frame();

    // The frame as a PPM picture.
    public static native boolean save(String path);

    // The view's context goes with everything in it; no context is current on this thread afterwards.
    public static native void destroy();

    // What the engine made in the view's context, by kind, as the driver counts it.
    public static native String objects();

    // A context of nobody's made current on this thread, and what the engine did to it meanwhile ("" for
    // nothing); no context is current afterwards.
    public static native boolean beginTrap();
    public static native String endTrap();

    private GLView() {}
}

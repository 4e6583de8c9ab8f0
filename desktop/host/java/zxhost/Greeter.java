package zxhost;

import java.io.IOException;
import java.net.InetSocketAddress;
import java.nio.ByteBuffer;
import java.nio.channels.SelectionKey;
import java.nio.channels.Selector;
import java.nio.channels.ServerSocketChannel;
import java.nio.channels.SocketChannel;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.Arrays;
import java.util.LinkedHashMap;
import java.util.List;
import java.util.Map;

// The game port. One thread takes every connection and waits for its first line, the greeting, without a
// thread of its own: a connection that says nothing, says something else first, or takes longer than the
// handshake's time is closed. Only a greeting that the runner takes (Online.greeting) makes a Peer, with
// threads. When as many connections are waiting as there are places, the one waiting longest gives way.
final class Greeter {
    static final int HANDSHAKE_MS = 2000;
    static final int MAX_WAITING = 64;

    // A connection waiting to greet.
    static final class Newcomer {
        final SocketChannel channel;
        final String address;
        final long openedAt = Online.now();
        final ByteBuffer line = ByteBuffer.allocate(Online.MAX_LINE + 1);

        Newcomer(SocketChannel channel, String address) {
            this.channel = channel;
            this.address = address;
        }

        // Under the lock, from the runner deciding on the greeting: a short answer goes out at once (the
        // connection's buffer is empty), then the connection closes.
        void answerAndClose(String answer) {
            try {
                if (answer != null) {
                    channel.write(ByteBuffer.wrap((answer + "\n").getBytes(StandardCharsets.US_ASCII)));
                }
            } catch (IOException e) {
                // Gone already.
            }
            closeQuietly(channel);
        }
    }

    private final ServerSocketChannel server;
    private final Selector selector;
    private final Map<SocketChannel, Newcomer> waiting = new LinkedHashMap<>();  // the longest waiting first

    private Greeter(ServerSocketChannel server, Selector selector) {
        this.server = server;
        this.selector = selector;
    }

    static Greeter open(InetSocketAddress at) throws IOException {
        ServerSocketChannel server = ServerSocketChannel.open();
        Selector selector = null;
        try {
            server.socket().setReuseAddress(true);
            server.bind(at, 64);
            server.configureBlocking(false);
            selector = Selector.open();
            server.register(selector, SelectionKey.OP_ACCEPT);
        } catch (IOException e) {
            server.close();
            if (selector != null) {
                selector.close();
            }
            throw e;
        }
        Greeter greeter = new Greeter(server, selector);
        Online.daemon("host-greeter", greeter::run);
        return greeter;
    }

    int port() {
        return server.socket().getLocalPort();
    }

    private void run() {
        while (true) {
            try {
                selector.select(Online.TICK_MS);
            } catch (IOException e) {
                Host.log("the game port stopped taking connections: " + e.getMessage());
                return;
            }
            // Taken out first: handing a connection over selects again, which adds to the selected set.
            List<SelectionKey> ready = new ArrayList<>(selector.selectedKeys());
            selector.selectedKeys().clear();
            for (SelectionKey key : ready) {
                try {
                    if (!key.isValid()) {
                        continue;
                    }
                    if (key.isAcceptable()) {
                        acceptAll();
                    } else if (key.isReadable()) {
                        read((SocketChannel) key.channel());
                    }
                } catch (RuntimeException e) {
                    // A fault of ours on one connection ends that connection, not the game port.
                    Host.log("a connection could not be handled: " + e);
                    key.cancel();
                    if (key.channel() instanceof SocketChannel) {
                        waiting.remove(key.channel());
                        closeQuietly((SocketChannel) key.channel());
                    }
                }
            }
            long now = Online.now();
            for (Newcomer n : new ArrayList<>(waiting.values())) {
                if (now - n.openedAt > HANDSHAKE_MS) {
                    drop(n, "no greeting within " + HANDSHAKE_MS / 1000.0 + " s");
                }
            }
            Online.flushNoisy();
        }
    }

    private void acceptAll() {
        while (true) {
            SocketChannel channel;
            try {
                channel = server.accept();
            } catch (IOException e) {
                return;  // out of descriptors, say: the next round tries again
            }
            if (channel == null) {
                return;
            }
            String address;
            try {
                InetSocketAddress from = (InetSocketAddress) channel.getRemoteAddress();
                address = from.getAddress().getHostAddress() + ":" + from.getPort();
                channel.configureBlocking(false);
                if (waiting.size() >= MAX_WAITING) {
                    Newcomer oldest = waiting.values().iterator().next();
                    drop(oldest, "it made way for a newer connection (" + MAX_WAITING + " were waiting to greet)");
                }
                channel.register(selector, SelectionKey.OP_READ);
            } catch (IOException | RuntimeException e) {
                closeQuietly(channel);
                continue;
            }
            waiting.put(channel, new Newcomer(channel, address));
        }
    }

    private void read(SocketChannel channel) {
        Newcomer n = waiting.get(channel);
        if (n == null) {
            closeQuietly(channel);
            return;
        }
        int count;
        try {
            count = channel.read(n.line);
        } catch (IOException e) {
            count = -1;
        }
        byte[] bytes = Arrays.copyOf(n.line.array(), n.line.position());
        for (int i = 0; i < bytes.length; ++i) {
            byte b = bytes[i];
            if (b == '\n') {
                String greeting = new String(bytes, 0, i, StandardCharsets.US_ASCII);
                byte[] rest = Arrays.copyOfRange(bytes, i + 1, bytes.length);
                waiting.remove(channel);
                channel.keyFor(selector).cancel();
                Online.greeting(this, n, greeting, rest);
                return;
            }
            if (b < 0x20 || b > 0x7E || i >= Online.MAX_LINE) {
                drop(n, "a malformed greeting");
                return;
            }
        }
        if (count < 0) {
            // Closed before a whole line: nothing to answer.
            waiting.remove(channel);
            closeQuietly(channel);
        }
    }

    // Under the lock: a greeting that was taken gets its Peer, which reads and writes with threads.
    Peer hand(Newcomer n, byte[] rest) {
        try {
            selector.selectNow();  // the cancelled key leaves the selector, so the channel may block again
            n.channel.configureBlocking(true);
        } catch (IOException e) {
            closeQuietly(n.channel);
            return null;
        }
        Peer peer = new Peer(n.channel.socket(), true, rest);
        return peer.start() ? peer : null;
    }

    private void drop(Newcomer n, String why) {
        waiting.remove(n.channel);
        Online.noisy("dropped " + n.address + ": " + why);
        closeQuietly(n.channel);
    }

    static void closeQuietly(SocketChannel channel) {
        try {
            channel.close();
        } catch (IOException e) {
            // Closing is all that is left to do.
        }
    }
}

package zxhost;

import com.tessaly.base.Activity;

import java.io.BufferedInputStream;
import java.io.ByteArrayInputStream;
import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.io.SequenceInputStream;
import java.net.Socket;
import java.nio.charset.StandardCharsets;
import java.util.Iterator;
import java.util.Map;
import java.util.TreeMap;
import java.util.concurrent.LinkedBlockingQueue;
import java.util.concurrent.atomic.AtomicInteger;

// One TCP connection to another runner that has greeted (or that this runner greeted): two threads of its
// own, a reader and a writer, which end with it. Everything it may pile up is bounded: its outgoing lines,
// the messages it was sent and has not acknowledged, those it sent early, and those handed to the game and
// not yet taken. A peer that goes past a bound, or sends lines faster than any runner does, is let go.
final class Peer {
    static final Peer PLACEHOLDER = new Peer();

    static final int OUTBOX = 4096;              // lines waiting for the writer
    static final int MAX_UNACKNOWLEDGED = 1024;  // a game's messages are far fewer
    static final int MAX_EARLY = 256;            // messages held for one lost before them
    static final int MAX_UNDELIVERED = 1024;     // handed to the game, which takes them every frame
    static final int MAX_LINES_PER_SECOND = 4000;

    final Socket socket;
    final boolean incoming;
    final String address;
    final long openedAt = Online.now();
    // Incoming peers are made only for a greeting that was taken; one this runner dialled has greeted once
    // the other side answered.
    boolean greeted;
    volatile boolean closed;
    // Let go for what it sent: what it had sent and the game had not taken yet is dropped with it.
    volatile boolean distrusted;
    volatile long lastHeard = Online.now();
    long lastSent = Online.now();
    private long leaveBy = -1;      // left the room: on the line until then for the last receipts
    private boolean farewell;       // "L" queued; the writer ends the connection after it
    volatile boolean farewellWritten;
    private OutputStream out;
    private Thread writer;
    private final byte[] early;     // what came with the greeting, before the reader started
    private final LinkedBlockingQueue<String> outbox = new LinkedBlockingQueue<>(OUTBOX);
    // Sent and not yet acknowledged, by sequence number, with the time each was last sent.
    private final Map<Long, String> unacknowledged = new TreeMap<>();
    private final Map<Long, Long> sentAt = new TreeMap<>();
    private long nextSeq = 1;
    private long delivered = 0;
    private final Map<Long, String> ahead = new TreeMap<>();
    private final AtomicInteger undelivered = new AtomicInteger();
    private long lineWindow = Online.now();
    private int linesInWindow;

    private Peer() {
        socket = null;
        incoming = false;
        address = "";
        closed = true;
        early = new byte[0];
    }

    Peer(Socket socket, boolean incoming, byte[] alreadyRead) {
        this.socket = socket;
        this.incoming = incoming;
        this.greeted = incoming;
        this.address = socket.getInetAddress().getHostAddress() + ":" + socket.getPort();
        this.early = alreadyRead;
    }

    // Under the lock.
    boolean start() {
        InputStream in;
        try {
            socket.setTcpNoDelay(true);
            out = socket.getOutputStream();
            in = socket.getInputStream();
        } catch (IOException e) {
            Online.closeQuietly(socket);
            return false;
        }
        Online.everyone.add(this);
        InputStream lines = new BufferedInputStream(new SequenceInputStream(new ByteArrayInputStream(early), in), 4096);
        Online.daemon("host-peer", () -> read(lines));
        writer = Online.daemon("host-peer-writer", this::write);
        return true;
    }

    private void read(InputStream in) {
        StringBuilder line = new StringBuilder();
        String why = "the connection closed";
        try {
            int c;
            while ((c = in.read()) >= 0) {
                if (c == '\n') {
                    if (flooding()) {
                        why = "it flooded the connection";
                        Host.log("dropped " + address + ": more than " + MAX_LINES_PER_SECOND + " lines in a second");
                        distrusted = true;
                        break;
                    }
                    Online.onLine(this, line.toString());
                    line.setLength(0);
                } else if (line.length() >= Online.MAX_LINE || c < 0x20 || c > 0x7E) {
                    why = "it sent a malformed line";
                    Host.log("dropped " + address + ": a malformed line");
                    distrusted = true;
                    break;
                } else {
                    line.append((char) c);
                }
            }
        } catch (IOException e) {
            why = "the connection broke";
        } catch (RuntimeException e) {
            // A fault of ours on this peer's line ends this peer, not the reader unnoticed.
            why = "a line it sent could not be handled";
            Host.log("dropped " + address + ": " + e);
        }
        synchronized (Online.lock) {
            if (Online.everyone.contains(this)) {
                Online.gone(this, why);
            }
        }
    }

    private boolean flooding() {
        long now = Online.now();
        if (now - lineWindow >= 1000) {
            lineWindow = now;
            linesInWindow = 0;
        }
        return ++linesInWindow > MAX_LINES_PER_SECOND;
    }

    // Under the lock. Lines go out on the peer's own writer thread, so a peer that does not read stalls
    // neither the engine's thread nor anyone else; one that falls far behind is let go.
    void sendLine(String text) {
        if (closed || out == null || farewell) {
            return;
        }
        lastSent = Online.now();
        if (!outbox.offer(text + "\n")) {
            Host.log("dropped " + address + ": it reads nothing of what it is sent");
            close();  // the reader thread reports it
        }
    }

    private void write() {
        try {
            while (true) {
                String line = outbox.take();
                out.write(line.getBytes(StandardCharsets.US_ASCII));
                if (outbox.isEmpty()) {
                    out.flush();
                }
                if (line.equals("L\n")) {
                    // Said last: the other side closes on it, and the reader then sees the end.
                    out.flush();
                    socket.shutdownOutput();
                    farewellWritten = true;
                    return;
                }
            }
        } catch (IOException | InterruptedException e) {
            close();
        }
    }

    // Under the lock.
    void sendMessage(String text) {
        if (unacknowledged.size() >= MAX_UNACKNOWLEDGED) {
            Host.log("dropped " + address + ": it acknowledges none of the game's messages");
            close();
            return;
        }
        long seq = nextSeq++;
        if (Online.TRACE) Host.log("trace: send " + seq + " " + text);
        unacknowledged.put(seq, text);
        sentAt.put(seq, Online.now());
        sendLine("M " + seq + " " + text);
    }

    boolean departing() {
        return leaveBy >= 0;
    }

    // Under the lock: out of the room; the last messages still go out until acknowledged.
    void depart() {
        leaveBy = Online.now() + Online.LINGER_MS;
        if (unacknowledged.isEmpty()) {
            sayFarewell();
        }
    }

    void linger(long now) {
        if (!farewell) {
            if (now >= leaveBy) {
                sayFarewell();
            } else {
                resend(now);
            }
        } else if (now >= leaveBy + Online.TIMEOUT_MS) {
            Online.gone(this, "it did not close after the farewell");
        }
    }

    private void sayFarewell() {
        if (closed || out == null) {
            farewellWritten = true;  // nothing more can go out
            return;
        }
        sendLine("L");
        farewell = true;
    }

    void resend(long now) {
        for (Map.Entry<Long, String> entry : unacknowledged.entrySet()) {
            if (now - sentAt.get(entry.getKey()) >= Online.RESEND_MS) {
                sentAt.put(entry.getKey(), now);
                sendLine("M " + entry.getKey() + " " + entry.getValue());
            }
        }
    }

    void acknowledged(long seq) {
        for (Iterator<Long> it = unacknowledged.keySet().iterator(); it.hasNext();) {
            long key = it.next();
            if (key <= seq) {
                it.remove();
                sentAt.remove(key);
            }
        }
        if (departing() && !farewell && unacknowledged.isEmpty()) {
            sayFarewell();
        }
    }

    // Under the lock. Each message reaches the game once and in order; repeats are dropped, early ones wait.
    // False when the peer sends more than the game takes: a flood.
    boolean receive(long seq, String text) {
        if (Online.TRACE) Host.log("trace: got " + seq + " " + text + " delivered " + delivered);
        if (seq > delivered + MAX_EARLY) {
            return true;  // far ahead of anything sent in order: not held
        }
        if (seq > delivered) {
            ahead.put(seq, text);
        }
        while (ahead.containsKey(delivered + 1)) {
            String next = ahead.remove(delivered + 1);
            ++delivered;
            if (undelivered.incrementAndGet() > MAX_UNDELIVERED) {
                distrusted = true;
                return false;
            }
            Host.post(() -> {
                undelivered.decrementAndGet();
                if (!distrusted) {
                    Activity.MultiplayerReceiveMessage(next);
                }
            });
        }
        sendLine("A " + delivered);
        return true;
    }

    void close() {
        closed = true;
        farewellWritten = true;
        if (socket != null) {
            Online.closeQuietly(socket);
        }
        if (writer != null) {
            writer.interrupt();
        }
    }
}

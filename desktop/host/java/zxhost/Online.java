package zxhost;

import com.tessaly.base.Activity;

import java.io.IOException;
import java.io.InputStream;
import java.io.OutputStream;
import java.net.DatagramPacket;
import java.net.DatagramSocket;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.InterfaceAddress;
import java.net.NetworkInterface;
import java.net.ServerSocket;
import java.net.Socket;
import java.net.SocketException;
import java.nio.charset.StandardCharsets;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Iterator;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;

// Online play between desktops, in the place of the phone's game service. Quick play finds another runner
// by itself: on one machine the first runner looking holds the discovery port and answers the others, and
// every holder announces itself on the local network's broadcast addresses. Runners look within a group
// (discovery.group): a holder answers those of its own group and introduces two others of one group to each
// other, so runners of another group sharing the port never keep anyone from meeting. An invitation goes
// to an address given to the runner (--peer), and waits in the other runner's waiting room until accepted.
//
// Everything travels over TCP as short lines. In a room: "M seq text" a game message, "A seq" the receipt of
// every message up to seq, "H" a heartbeat, "L" the peer left. Messages are resent until acknowledged and
// delivered once each, in order, so a path that loses, repeats or holds back lines still delivers the game's
// messages as sent; a peer not heard from for 1.5 s counts as gone. One who leaves stays on the line for
// up to a second until its last messages are acknowledged, then says "L": what it said last (the end of a
// battle) is not lost with the connection. What peers send is outside input: lines are bounded, messages
// must be short printable texts, and only the room's own connection is listened to.
public final class Online {
    private Online() {}

    static final String MAGIC = "ZX1";
    static final int MAX_LINE = 128;
    static final int MAX_MESSAGE = 51;
    static final int TICK_MS = 50;         // how often time-outs, heartbeats and resends are looked at
    static final int HEARTBEAT_MS = 250;
    static final int TIMEOUT_MS = 1500;
    static final int RESEND_MS = 300;
    static final int LINGER_MS = 1000;     // a leaver's wait for its last messages' receipt
    static final int ROUND_MS = 250;
    static final int SEEKER_MS = 2000;     // a seeker of another group is remembered this long
    // ZX_HOST_TRACE=1 logs every game message sent and received.
    static final boolean TRACE = System.getenv("ZX_HOST_TRACE") != null;

    enum State { IDLE, SEEKING, INVITING, ROOM }

    private static final Object lock = new Object();
    private static final String id = makeId();
    private static State state = State.IDLE;
    private static ServerSocket server;
    private static Peer room;
    private static Peer outgoing;          // a quick-play or invitation connection not answered yet
    private static final List<Peer> invitations = new ArrayList<>();
    private static final List<Peer> everyone = new ArrayList<>();
    private static DatagramSocket holder;  // the discovery port, while this runner holds it
    private static DatagramSocket seeker;  // asks the holder on this machine
    private static boolean roomLost;
    private static boolean listingFromNotice;
    private static boolean connected;
    private static Thread heartbeat;
    private static int discoveryPort;
    private static String group;
    private static boolean lanDiscovery;
    private static final Map<String, Seeker> seekers = new TreeMap<>();  // by id, heard by this holder
    private static String peerHost;
    private static int peerPort;

    static void start() {
        discoveryPort = Host.number("discovery.port", 47631);
        lanDiscovery = !"off".equals(Host.setting("discovery.lan", "on"));
        group = Host.setting("discovery.group", "play");
        if (!validGroup(group)) {
            Host.log("discovery.group must be 1 to 32 letters, digits, '.', '_' or '-'; using \"play\"");
            group = "play";
        }
        String peer = Host.setting("run.peer", "");
        if (!peer.isEmpty()) {
            int colon = peer.lastIndexOf(':');
            peerHost = peer.substring(0, colon);
            peerPort = Integer.parseInt(peer.substring(colon + 1));
        }
        int listen = Host.number("run.peer-port", 0);
        if (listen > 0) {
            synchronized (lock) {
                if (!listen(listen)) {
                    Host.log("invitations cannot be received: port " + listen + " is taken");
                }
            }
        }
    }

    // --- host calls (engine thread) ---

    public static void connect() {
        synchronized (lock) {
            if (connected) {
                return;
            }
            connected = true;
            Host.log("game service: quick play on this machine" + (lanDiscovery ? " and the local network" : "") +
                     " (discovery port " + discoveryPort + ", group " + group + ")" +
                     (server != null ? "; invitations reach this runner at port " + server.getLocalPort() : ""));
        }
    }

    public static void match(boolean autoMatch) {
        synchronized (lock) {
            leaveLocked(false);
            if (autoMatch) {
                if (!listen(0)) {
                    Host.post(Activity::MultiplayerConnectFailCallback);
                    return;
                }
                state = State.SEEKING;
                Host.log("quick play: looking for another player");
                startSeeking();
                return;
            }
            if (peerHost == null) {
                Host.log("invite: no address to invite (start the runner with --peer HOST:PORT)");
                Host.post(Activity::MultiplayerConnectFailCallback);
                return;
            }
            state = State.INVITING;
            Host.log("invite: inviting " + peerHost + ":" + peerPort);
            dial(peerHost, peerPort, "invite");
        }
    }

    public static void waitingRoom() {
        synchronized (lock) {
            StringBuilder list = new StringBuilder("waiting room: ");
            list.append(invitations.isEmpty() ? "no invitations" : invitations.size() + " invitation(s):");
            for (Peer p : invitations) {
                list.append(" from ").append(p.address);
            }
            Host.log(list.toString());
            if (listingFromNotice) {
                return;  // opened by the invitation's own notice: shown, and left to the player
            }
            if (invitations.isEmpty()) {
                Host.post(Activity::MultiplayerGeneralCallback);
                return;
            }
            Peer chosen = invitations.remove(0);
            leaveLocked(false);
            Host.log("invitation from " + chosen.address + " accepted");
            chosen.sendLine(MAGIC + " WELCOME " + id);
            enterRoom(chosen);
        }
    }

    public static void leave() {
        synchronized (lock) {
            leaveLocked(true);
        }
    }

    // The runner is closing: the room is left, and its last lines are given up to the linger's time to go out.
    static void stop() {
        long until = now() + LINGER_MS + 200;
        synchronized (lock) {
            leaveLocked(true);
        }
        while (now() < until) {
            synchronized (lock) {
                boolean pending = false;
                for (Peer p : everyone) {
                    pending |= p.departing() && !p.farewellWritten;
                }
                if (!pending) {
                    return;
                }
            }
            try {
                Thread.sleep(10);
            } catch (InterruptedException e) {
                return;
            }
        }
    }

    public static void send(String message) {
        synchronized (lock) {
            if (room == null) {
                // A room that went away before the battle listened: tell it again, so no one waits for ever.
                if (roomLost) {
                    Host.post(Activity::MultiplayerGameDisconnect);
                }
                return;
            }
            if (message == null || !Host.printable(message, MAX_MESSAGE)) {
                Host.log("message not sent (not a short printable text)");
                return;
            }
            room.sendMessage(message);
        }
    }

    // --- state changes (under the lock) ---

    private static void leaveLocked(boolean log) {
        if (room != null) {
            room.depart();
            room = null;
            if (log) {
                Host.log("left the room");
            }
        }
        if (outgoing != null) {
            outgoing.close();
            outgoing = null;
        }
        stopSeeking();
        roomLost = false;
        state = State.IDLE;
    }

    private static void enterRoom(Peer peer) {
        stopSeeking();
        if (outgoing != null && outgoing != peer) {
            outgoing.close();
        }
        outgoing = null;
        for (Peer p : invitations) {
            p.sendLine(MAGIC + " DECLINED");
            p.close();
        }
        invitations.clear();
        room = peer;
        roomLost = false;
        state = State.ROOM;
        peer.lastHeard = now();
        Host.log("playing against " + peer.address + " (a heartbeat every " + HEARTBEAT_MS / 1000.0 +
                 " s; gone after " + TIMEOUT_MS / 1000.0 + " s unheard, looked at every " + TICK_MS / 1000.0 + " s)");
        Host.post(Activity::MultiplayerGameStart);
    }

    private static void gone(Peer peer, String why) {
        peer.close();
        everyone.remove(peer);
        if (peer == room) {
            room = null;
            roomLost = true;
            state = State.IDLE;
            Host.log("the opponent is gone (" + why + ")");
            Host.post(Activity::MultiplayerGameDisconnect);
        } else if (peer == outgoing) {
            outgoing = null;
            if (state == State.INVITING) {
                state = State.IDLE;
                Host.log("the invitation failed (" + why + ")");
                Host.post(Activity::MultiplayerConnectFailCallback);
            }
        } else if (invitations.remove(peer)) {
            Host.log("the invitation from " + peer.address + " was withdrawn");
        }
    }

    // --- lines from peers (reader threads) ---

    private static void onLine(Peer peer, String line) {
        synchronized (lock) {
            if (peer.closed) {
                return;
            }
            peer.lastHeard = now();
            String[] words = line.split(" ", 3);
            if (line.equals("H")) {
                return;
            }
            if (line.equals("L")) {
                gone(peer, "it left the room");
                return;
            }
            if (words[0].equals("M") && words.length == 3) {
                if (peer != room) {
                    // Only the room's own peer speaks to the game. Both may have left at once: a receipt
                    // lets the other's last messages rest, so neither waits out its linger.
                    long seq = parseSeq(words[1]);
                    if (peer.departing() && seq >= 0) {
                        peer.sendLine("A " + seq);
                    }
                    return;
                }
                long seq = parseSeq(words[1]);
                if (seq < 0 || !Host.printable(words[2], MAX_MESSAGE)) {
                    Host.log("a malformed message from the opponent was dropped");
                    return;
                }
                peer.receive(seq, words[2]);
                return;
            }
            if (words[0].equals("A") && words.length == 2) {
                long seq = parseSeq(words[1]);
                if (seq >= 0) {
                    peer.acknowledged(seq);
                }
                return;
            }
            if (!words[0].equals(MAGIC) || words.length < 2) {
                return;
            }
            String[] handshake = line.split(" ");
            switch (handshake[1]) {
                case "HELLO": hello(peer, handshake); break;
                case "WELCOME":
                    if (peer == outgoing && (state == State.SEEKING || state == State.INVITING)) {
                        enterRoom(peer);
                    } else if (peer != room) {
                        peer.sendLine("L");
                        gone(peer, "not wanted any more");
                    }
                    break;
                case "PENDING":
                    if (peer == outgoing && state == State.INVITING) {
                        Host.log("invitation delivered; waiting for the other player to accept");
                    }
                    break;
                case "BUSY":
                case "DECLINED":
                    if (peer == outgoing && state == State.SEEKING) {
                        outgoing = null;  // someone else got there first: keep looking
                    }
                    gone(peer, handshake[1].equals("BUSY") ? "it is busy" : "it was declined");
                    break;
                default: break;
            }
        }
    }

    private static void hello(Peer peer, String[] words) {
        if (!peer.incoming || peer.greeted || words.length != 4 || !validId(words[2]) || words[2].equals(id)) {
            gone(peer, "a bad greeting");
            return;
        }
        peer.greeted = true;
        if (words[3].equals("quick")) {
            if (state == State.SEEKING && outgoing == null) {
                peer.sendLine(MAGIC + " WELCOME " + id);
                enterRoom(peer);
            } else {
                peer.sendLine(MAGIC + " BUSY");
                gone(peer, "not looking");
            }
        } else if (words[3].equals("invite")) {
            if (state == State.ROOM || invitations.size() >= 8) {
                peer.sendLine(MAGIC + " BUSY");
                gone(peer, "busy");
                return;
            }
            invitations.add(peer);
            peer.sendLine(MAGIC + " PENDING " + id);
            Host.log("invitation from " + peer.address + " (open the invitations to accept it)");
            Host.post(() -> {
                synchronized (lock) {
                    listingFromNotice = true;
                }
                try {
                    Activity.MultiplayerInvited();
                } finally {
                    synchronized (lock) {
                        listingFromNotice = false;
                    }
                }
            });
        } else {
            gone(peer, "an unknown greeting");
        }
    }

    // --- connections ---

    private static boolean listen(int port) {
        if (server != null) {
            return true;
        }
        try {
            server = new ServerSocket();
            server.setReuseAddress(true);
            server.bind(new InetSocketAddress(port));
        } catch (IOException e) {
            Host.log("cannot listen on port " + port + ": " + e.getMessage());
            server = null;
            return false;
        }
        ServerSocket listening = server;
        daemon("host-accept", () -> {
            while (true) {
                Socket socket;
                try {
                    socket = listening.accept();
                } catch (IOException e) {
                    return;
                }
                synchronized (lock) {
                    if (everyone.size() >= 16) {
                        closeQuietly(socket);
                        continue;
                    }
                    Peer peer = new Peer(socket, true);
                    if (peer.start()) {
                        // One who connects and never greets is let go by the heartbeat's time-out.
                        ensureHeartbeat();
                    }
                }
            }
        });
        return true;
    }

    private static void dial(String host, int port, String kind) {
        daemon("host-dial", () -> {
            Socket socket = new Socket();
            try {
                socket.connect(new InetSocketAddress(InetAddress.getByName(host), port), 2000);
            } catch (IOException e) {
                closeQuietly(socket);
                synchronized (lock) {
                    if (state == State.INVITING && kind.equals("invite")) {
                        state = State.IDLE;
                        Host.log("invite: " + host + ":" + port + " cannot be reached (" + e.getMessage() + ")");
                        Host.post(Activity::MultiplayerConnectFailCallback);
                    } else if (kind.equals("quick")) {
                        outgoing = null;
                    }
                }
                return;
            }
            synchronized (lock) {
                boolean wanted = (kind.equals("invite") && state == State.INVITING) ||
                                 (kind.equals("quick") && state == State.SEEKING);
                if (!wanted) {
                    closeQuietly(socket);
                    return;
                }
                Peer peer = new Peer(socket, false);
                outgoing = peer;
                if (peer.start()) {
                    peer.sendLine(MAGIC + " HELLO " + id + " " + kind);
                    ensureHeartbeat();
                }
            }
        });
    }

    // --- discovery ---

    private static void startSeeking() {
        int port = server.getLocalPort();
        try {
            seeker = new DatagramSocket();
            seeker.setBroadcast(true);
        } catch (SocketException e) {
            Host.log("quick play: no discovery socket: " + e.getMessage());
            return;
        }
        DatagramSocket asking = seeker;
        daemon("host-discovery", () -> receive(asking));
        daemon("host-seek", () -> {
            while (true) {
                synchronized (lock) {
                    if (state != State.SEEKING || seeker != asking) {
                        return;
                    }
                    if (holder == null) {
                        tryHolding();
                    }
                    if (holder != null) {
                        broadcast(holder, MAGIC + " OFFER " + id + " " + group + " " + port);
                    } else {
                        String seek = MAGIC + " SEEK " + id + " " + group + " " + port;
                        sendTo(asking, seek, InetAddress.getLoopbackAddress());
                        broadcast(asking, seek);
                    }
                }
                try {
                    Thread.sleep(ROUND_MS);
                } catch (InterruptedException e) {
                    return;
                }
            }
        });
    }

    private static void tryHolding() {
        try {
            DatagramSocket socket = new DatagramSocket(null);
            socket.setReuseAddress(false);
            socket.setBroadcast(true);
            socket.bind(new InetSocketAddress(discoveryPort));
            holder = socket;
            daemon("host-holder", () -> receive(socket));
        } catch (SocketException e) {
            // Another runner on this machine holds it: ask that one.
        }
    }

    private static void stopSeeking() {
        seekers.clear();
        if (holder != null) {
            holder.close();
            holder = null;
        }
        if (seeker != null) {
            seeker.close();
            seeker = null;
        }
    }

    private static void receive(DatagramSocket socket) {
        byte[] buffer = new byte[MAX_LINE];
        while (true) {
            DatagramPacket packet = new DatagramPacket(buffer, buffer.length);
            try {
                socket.receive(packet);
            } catch (IOException e) {
                return;
            }
            String text = new String(packet.getData(), 0, packet.getLength(), StandardCharsets.US_ASCII);
            String[] w = text.split(" ");
            synchronized (lock) {
                if (state != State.SEEKING || w.length != 5 || !w[0].equals(MAGIC) || !validId(w[2]) ||
                    w[2].equals(id) || !validGroup(w[3])) {
                    continue;
                }
                int port = (int) parseSeq(w[4]);
                if (port <= 0 || port >= 65536) {
                    continue;
                }
                if (w[1].equals("SEEK") && socket == holder) {
                    if (w[3].equals(group) && server != null && outgoing == null) {
                        sendTo(socket, MAGIC + " OFFER " + id + " " + group + " " + server.getLocalPort(),
                               packet.getAddress(), packet.getPort());
                    } else if (packet.getAddress().isLoopbackAddress()) {
                        introduce(socket, new Seeker(w[2], w[3], port, packet.getPort()));
                    }
                } else if (w[1].equals("OFFER") && w[3].equals(group) && outgoing == null) {
                    // Two holders hear each other: only the one with the smaller id calls, so they meet once.
                    boolean call = socket != holder || id.compareTo(w[2]) < 0;
                    if (call) {
                        outgoing = Peer.PLACEHOLDER;
                        dial(packet.getAddress().getHostAddress(), port, "quick");
                    }
                }
            }
        }
    }

    // A seeker on this machine that this holder cannot play with (another group, or this one is busy): once
    // another of its group asks too, the one with the smaller id is told where the other listens, so the two
    // meet once. Both are on this machine, so the offer names the loopback, which is where it comes from.
    private static void introduce(DatagramSocket socket, Seeker heard) {
        long now = now();
        seekers.values().removeIf(s -> now - s.heard > SEEKER_MS);
        Seeker partner = null;
        for (Seeker s : seekers.values()) {
            if (s.group.equals(heard.group) && !s.id.equals(heard.id)) {
                partner = s;
                break;
            }
        }
        if (seekers.containsKey(heard.id) || seekers.size() < 32) {
            seekers.put(heard.id, heard);
        }
        if (partner == null) {
            return;
        }
        Seeker caller = heard.id.compareTo(partner.id) < 0 ? heard : partner;
        Seeker callee = caller == heard ? partner : heard;
        Host.log("quick play: two players of group " + heard.group + " introduced to each other");
        sendTo(socket, MAGIC + " OFFER " + callee.id + " " + callee.group + " " + callee.port,
               InetAddress.getLoopbackAddress(), caller.answerPort);
    }

    private static void broadcast(DatagramSocket socket, String text) {
        if (!lanDiscovery) {
            return;
        }
        List<InetAddress> targets = new ArrayList<>();
        try {
            for (NetworkInterface nic : Collections.list(NetworkInterface.getNetworkInterfaces())) {
                if (!nic.isUp() || nic.isLoopback()) {
                    continue;
                }
                for (InterfaceAddress address : nic.getInterfaceAddresses()) {
                    if (address.getBroadcast() != null) {
                        targets.add(address.getBroadcast());
                    }
                }
            }
        } catch (SocketException e) {
            return;
        }
        for (InetAddress target : targets) {
            sendTo(socket, text, target);
        }
    }

    private static void sendTo(DatagramSocket socket, String text, InetAddress address) {
        sendTo(socket, text, address, discoveryPort);
    }

    private static void sendTo(DatagramSocket socket, String text, InetAddress address, int port) {
        byte[] bytes = text.getBytes(StandardCharsets.US_ASCII);
        try {
            socket.send(new DatagramPacket(bytes, bytes.length, address, port));
        } catch (IOException e) {
            // An unreachable network is no reason to stop looking on the others.
        }
    }

    // --- heartbeats, resends, time-outs ---

    private static void ensureHeartbeat() {
        if (heartbeat != null) {
            return;
        }
        // Times are on the monotonic clock: a change of the wall clock neither drops a peer nor keeps one.
        heartbeat = daemon("host-heartbeat", () -> {
            while (true) {
                try {
                    Thread.sleep(TICK_MS);
                } catch (InterruptedException e) {
                    return;
                }
                synchronized (lock) {
                    long now = now();
                    for (Peer peer : new ArrayList<>(everyone)) {
                        if (peer.departing()) {
                            peer.linger(now);
                            continue;
                        }
                        if (now - peer.lastHeard > TIMEOUT_MS) {
                            gone(peer, "nothing heard for " + (TIMEOUT_MS / 1000.0) + " s");
                            continue;
                        }
                        if (now - peer.lastSent >= HEARTBEAT_MS) {
                            peer.sendLine("H");
                        }
                        peer.resend(now);
                    }
                }
            }
        });
    }

    // --- helpers ---

    static Thread daemon(String name, Runnable body) {
        Thread thread = new Thread(body, name);
        thread.setDaemon(true);
        thread.start();
        return thread;
    }

    static void closeQuietly(Socket socket) {
        try {
            socket.close();
        } catch (IOException e) {
            // Closing is all that is left to do.
        }
    }

    static long parseSeq(String text) {
        if (text.isEmpty() || text.length() > 9) {
            return -1;
        }
        for (int i = 0; i < text.length(); ++i) {
            if (text.charAt(i) < '0' || text.charAt(i) > '9') {
                return -1;
            }
        }
        return Long.parseLong(text);
    }

    static boolean validId(String text) {
        return text.matches("[0-9a-f]{16}");
    }

    static boolean validGroup(String text) {
        return text.matches("[0-9A-Za-z._-]{1,32}");
    }

    static long now() {
        return System.nanoTime() / 1_000_000;
    }

    // A seeker of quick play heard by this runner's holder.
    static final class Seeker {
        final String id;
        final String group;
        final int port;        // where it takes a game's connection
        final int answerPort;  // where it hears offers
        final long heard = now();

        Seeker(String id, String group, int port, int answerPort) {
            this.id = id;
            this.group = group;
            this.port = port;
            this.answerPort = answerPort;
        }
    }

    private static String makeId() {
        byte[] bytes = new byte[8];
        new SecureRandom().nextBytes(bytes);
        StringBuilder out = new StringBuilder();
        for (byte b : bytes) {
            out.append(String.format("%02x", b & 0xFF));
        }
        return out.toString();
    }

    // One TCP connection to another runner.
    static final class Peer {
        static final Peer PLACEHOLDER = new Peer();

        final Socket socket;
        final boolean incoming;
        final String address;
        boolean greeted;
        volatile boolean closed;
        volatile long lastHeard = now();
        long lastSent = now();
        private long leaveBy = -1;      // left the room: on the line until then for the last receipts
        private boolean farewell;       // "L" queued; the writer ends the connection after it
        volatile boolean farewellWritten;
        private OutputStream out;
        private final java.util.concurrent.LinkedBlockingQueue<String> outbox =
            new java.util.concurrent.LinkedBlockingQueue<>(4096);
        // Sent and not yet acknowledged, by sequence number, with the time each was last sent.
        private final Map<Long, String> unacknowledged = new TreeMap<>();
        private final Map<Long, Long> sentAt = new TreeMap<>();
        private long nextSeq = 1;
        private long delivered = 0;
        private final Map<Long, String> early = new TreeMap<>();

        private Peer() {
            socket = null;
            incoming = false;
            address = "";
            closed = true;
        }

        Peer(Socket socket, boolean incoming) {
            this.socket = socket;
            this.incoming = incoming;
            this.address = socket.getInetAddress().getHostAddress() + ":" + socket.getPort();
        }

        // Under the lock.
        boolean start() {
            try {
                socket.setTcpNoDelay(true);
                out = socket.getOutputStream();
            } catch (IOException e) {
                closeQuietly(socket);
                return false;
            }
            everyone.add(this);
            InputStream in;
            try {
                in = socket.getInputStream();
            } catch (IOException e) {
                gone(this, e.getMessage());
                return false;
            }
            daemon("host-peer", () -> read(in));
            daemon("host-peer-writer", this::write);
            return true;
        }

        private void read(InputStream in) {
            StringBuilder line = new StringBuilder();
            String why = "the connection closed";
            try {
                int c;
                while ((c = in.read()) >= 0) {
                    if (c == '\n') {
                        onLine(this, line.toString());
                        line.setLength(0);
                    } else if (line.length() >= MAX_LINE || c < 0x20 || c > 0x7E) {
                        why = "it sent a malformed line";
                        break;
                    } else {
                        line.append((char) c);
                    }
                }
            } catch (IOException e) {
                why = "the connection broke";
            }
            synchronized (lock) {
                if (!closed) {
                    gone(this, why);
                }
            }
        }

        // Under the lock. Lines go out on the peer's own writer thread, so a peer that does not read stalls
        // neither the engine's thread nor anyone else; one that falls far behind is let go.
        void sendLine(String text) {
            if (closed || out == null || farewell) {
                return;
            }
            lastSent = now();
            if (!outbox.offer(text + "\n")) {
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

        void sendMessage(String text) {
            long seq = nextSeq++;
            if (TRACE) Host.log("trace: send " + seq + " " + text);
            unacknowledged.put(seq, text);
            sentAt.put(seq, now());
            sendLine("M " + seq + " " + text);
        }

        boolean departing() {
            return leaveBy >= 0;
        }

        // Under the lock: out of the room; the last messages still go out until acknowledged.
        void depart() {
            leaveBy = now() + LINGER_MS;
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
            } else if (now >= leaveBy + TIMEOUT_MS) {
                gone(this, "it did not close after the farewell");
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
                if (now - sentAt.get(entry.getKey()) >= RESEND_MS) {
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

        // Each message reaches the game once and in order; repeats are dropped, early ones wait.
        void receive(long seq, String text) {
            if (TRACE) Host.log("trace: got " + seq + " " + text + " delivered " + delivered);
            if (seq > delivered + 1024) {
                return;  // far ahead of anything sent in order: not held
            }
            if (seq > delivered) {
                early.put(seq, text);
            }
            while (early.containsKey(delivered + 1)) {
                String next = early.remove(delivered + 1);
                ++delivered;
                Host.post(() -> Activity.MultiplayerReceiveMessage(next));
            }
            sendLine("A " + delivered);
        }

        void close() {
            closed = true;
            farewellWritten = true;
            if (socket != null) {
                closeQuietly(socket);
            }
        }
    }
}

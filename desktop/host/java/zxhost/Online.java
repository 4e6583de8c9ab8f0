package zxhost;

import com.tessaly.base.Activity;

import java.io.IOException;
import java.net.DatagramPacket;
import java.net.DatagramSocket;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.net.InterfaceAddress;
import java.net.NetworkInterface;
import java.net.Socket;
import java.net.SocketException;
import java.nio.charset.StandardCharsets;
import java.security.MessageDigest;
import java.security.SecureRandom;
import java.util.ArrayList;
import java.util.Collections;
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
// Everything travels over TCP as short lines. A connection opens with a greeting: "ZX1 HELLO id quick token"
// with the token of the seeker that discovery named, or "ZX1 HELLO id invite code" with the invited
// runner's invitation code (invite.code); no other greeting gets into a room. In a room: "M seq text" a game
// message, "A seq" the receipt of every message up to seq, "H" a heartbeat, "L" the peer left. Messages are
// resent until acknowledged and delivered once each, in order, so a path that loses, repeats or holds back
// lines still delivers the game's messages as sent; a peer not heard from for 1.5 s counts as gone. One who
// leaves stays on the line for up to a second until its last messages are acknowledged, then says "L": what
// it said last (the end of a battle) is not lost with the connection.
//
// What peers send is outside input. Lines are bounded and parsed word by word, and a line outside the
// protocol drops its connection with a log line. A connection costs no thread until its greeting is taken
// (Greeter); a peer has two, which end with it, and bounded queues (Peer). With LAN play off
// (discovery.lan=off) every socket is on the loopback.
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
    static final int MAX_INVITATIONS = 8;
    static final int MAX_SEEKERS = 32;
    static final int NOISY_PER_SECOND = 50;  // log lines a stranger can cause, at most, each second
    // ZX_HOST_TRACE=1 logs every game message sent and received.
    static final boolean TRACE = System.getenv("ZX_HOST_TRACE") != null;

    enum State { IDLE, SEEKING, INVITING, ROOM }

    static final Object lock = new Object();
    private static final SecureRandom random = new SecureRandom();
    private static final String id = randomHex(8);
    private static State state = State.IDLE;
    private static Greeter server;
    private static Peer room;
    private static Peer outgoing;          // a quick-play or invitation connection not answered yet
    private static final List<Peer> invitations = new ArrayList<>();
    static final List<Peer> everyone = new ArrayList<>();
    private static DatagramSocket holder;  // the discovery port, while this runner holds it
    private static DatagramSocket seeker;  // asks the holder on this machine
    private static String seekToken;       // this look's token: discovery hands it out, quick play asks for it
    private static boolean roomLost;
    private static boolean listingFromNotice;
    private static boolean connected;
    private static Thread heartbeat;
    private static int discoveryPort;
    private static String group;
    private static boolean lanPlay;
    private static String inviteCode;      // null: invitations are neither taken nor sent
    private static final Map<String, Seeker> seekers = new TreeMap<>();  // by id, heard by this holder
    private static String peerHost;
    private static int peerPort;

    static void start() {
        discoveryPort = Host.number("discovery.port", 47631);
        String lan = Host.setting("discovery.lan", "on");
        lanPlay = lan.equals("on");
        if (!lanPlay && !lan.equals("off")) {
            Host.log("discovery.lan must be on or off; LAN play stays off");
        }
        group = Host.setting("discovery.group", "play");
        if (!validGroup(group)) {
            Host.log("discovery.group must be 1 to 32 letters, digits, '.', '_' or '-'; using \"play\"");
            group = "play";
        }
        String peer = Host.setting("run.peer", "");
        if (!peer.isEmpty()) {
            int colon = peer.lastIndexOf(':');
            int port = colon > 0 ? (int) parseSeq(peer.substring(colon + 1)) : -1;
            if (port > 0 && port < 65536) {
                peerHost = peer.substring(0, colon);
                peerPort = port;
            } else {
                Host.log("the address to invite must be HOST:PORT, not " + Host.clip(peer));
            }
        }
        int listen = Host.number("run.peer-port", 0);
        String code = Host.setting("invite.code", "");
        if (validCode(code)) {
            inviteCode = code;
        } else if (!code.isEmpty()) {
            Host.log("invite.code must be 1 to 64 letters, digits, '.', '_' or '-'; invitations are off");
        } else if (listen > 0) {
            // The invitation this runner hands out: the port and this code, for the player to pass on.
            inviteCode = randomHex(6);
        }
        if (listen > 0) {
            synchronized (lock) {
                if (!listen(listen)) {
                    Host.log("invitations cannot be received: port " + listen + " is taken");
                } else if (inviteCode != null) {
                    Host.log("invitations reach this runner at port " + listen + (code.isEmpty()
                             ? " with the code " + inviteCode + " (the inviting runner sets invite.code=" + inviteCode + ")"
                             : " with this runner's invite.code"));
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
            Host.log("game service: quick play on this machine" + (lanPlay ? " and the local network" : "") +
                     " (discovery port " + discoveryPort + ", group " + group + ")" +
                     (server != null ? "; invitations reach this runner at port " + server.port() : ""));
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
            if (inviteCode == null) {
                Host.log("invite: no invite.code set; the invited runner's log names the code it takes");
                Host.post(Activity::MultiplayerConnectFailCallback);
                return;
            }
            state = State.INVITING;
            Host.log("invite: inviting " + peerHost + ":" + peerPort);
            dial(peerHost, peerPort, "invite", inviteCode);
        }
    }

    // A new pump of the host's queue: what the game did with the last one's notices is done. Engine thread.
    static void pumpStarts() {
        synchronized (lock) {
            listingFromNotice = false;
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
                listingFromNotice = false;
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
        peer.greeted = true;
        roomLost = false;
        state = State.ROOM;
        peer.lastHeard = now();
        Host.log("playing against " + peer.address + " (a heartbeat every " + HEARTBEAT_MS / 1000.0 +
                 " s; gone after " + TIMEOUT_MS / 1000.0 + " s unheard, looked at every " + TICK_MS / 1000.0 + " s)");
        Host.post(Activity::MultiplayerGameStart);
    }

    static void gone(Peer peer, String why) {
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

    // A line outside the protocol: its sender is not a runner speaking it, and is let go.
    private static void malformed(Peer peer) {
        Host.log("dropped " + peer.address + ": a malformed line");
        peer.distrusted = true;
        gone(peer, "it sent a malformed line");
    }

    // --- greetings (the greeter's thread) ---

    // The first line of a connection to the game port: taken only with this look's token or this runner's
    // invitation code. Everyone else is refused with a log line and never gets a thread.
    static void greeting(Greeter greeter, Greeter.Newcomer n, String line, byte[] rest) {
        String[] w = line.split(" ", -1);
        if (w.length != 5 || !w[0].equals(MAGIC) || !w[1].equals("HELLO") || !validId(w[2]) ||
            !(w[3].equals("quick") || w[3].equals("invite")) || !validCode(w[4])) {
            boolean older = w.length == 4 && w[0].equals(MAGIC) && w[1].equals("HELLO") && validId(w[2]) &&
                            (w[3].equals("quick") || w[3].equals("invite"));
            if (older) {
                refuse(n, w[3].equals("quick") ? "quick play without a token of discovery's"
                                               : "an invitation without a code");
            } else {
                noisy("dropped " + n.address + ": a malformed greeting");
                n.answerAndClose(null);
            }
            return;
        }
        synchronized (lock) {
            if (w[2].equals(id)) {
                refuse(n, "it carries this runner's own id");
            } else if (w[3].equals("quick")) {
                if (seekToken == null || !sameText(w[4], seekToken)) {
                    refuse(n, "quick play with a token this runner's discovery did not hand out");
                } else if (state != State.SEEKING || outgoing != null) {
                    noisy("turned away " + n.address + ": not looking for a player any more");
                    n.answerAndClose(MAGIC + " BUSY");
                } else {
                    Peer peer = greeter.hand(n, rest);
                    if (peer != null) {
                        peer.sendLine(MAGIC + " WELCOME " + id);
                        enterRoom(peer);
                        ensureHeartbeat();
                    }
                }
            } else if (inviteCode == null || !sameText(w[4], inviteCode)) {
                refuse(n, "an invitation without this runner's code");
            } else if (state == State.ROOM || invitations.size() >= MAX_INVITATIONS) {
                noisy("turned away the invitation from " + n.address + ": busy");
                n.answerAndClose(MAGIC + " BUSY");
            } else {
                Peer peer = greeter.hand(n, rest);
                if (peer != null) {
                    invited(peer);
                    ensureHeartbeat();
                }
            }
        }
    }

    private static void refuse(Greeter.Newcomer n, String why) {
        noisy("refused the greeting of " + n.address + ": " + why);
        n.answerAndClose(MAGIC + " DECLINED");
    }

    private static void invited(Peer peer) {
        invitations.add(peer);
        peer.sendLine(MAGIC + " PENDING " + id);
        Host.log("invitation from " + peer.address + " (open the invitations to accept it)");
        // The game hears the notice before its next frame, after this pump: a list it opens then is the
        // notice's own (until the next pump).
        Host.post(() -> {
            synchronized (lock) {
                listingFromNotice = true;
            }
            Activity.MultiplayerInvited();
        });
    }

    // --- lines from peers (reader threads) ---

    static void onLine(Peer peer, String line) {
        synchronized (lock) {
            if (peer.closed) {
                return;
            }
            peer.lastHeard = now();
            String[] w = line.split(" ", -1);
            switch (w[0]) {
                case "H":
                    if (w.length != 1) {
                        malformed(peer);
                    }
                    return;
                case "L":
                    if (w.length != 1) {
                        malformed(peer);
                        return;
                    }
                    gone(peer, "it left the room");
                    return;
                case "M": {
                    // The text may hold spaces; the game reads it as it reads any message from the other device.
                    int space = line.indexOf(' ', 2);
                    long seq = w.length >= 3 ? parseSeq(w[1]) : -1;
                    String text = space > 0 ? line.substring(space + 1) : "";
                    if (seq < 0 || text.isEmpty() || text.length() > MAX_MESSAGE) {
                        malformed(peer);
                        return;
                    }
                    if (peer != room) {
                        // Only the room's own peer speaks to the game. Both may have left at once: a receipt
                        // lets the other's last messages rest, so neither waits out its linger.
                        if (peer.departing()) {
                            peer.sendLine("A " + seq);
                        }
                        return;
                    }
                    if (!peer.receive(seq, text)) {
                        Host.log("dropped " + peer.address + ": more messages than the game takes");
                        gone(peer, "it flooded the game with messages");
                    }
                    return;
                }
                case "A": {
                    long seq = w.length == 2 ? parseSeq(w[1]) : -1;
                    if (seq < 0) {
                        malformed(peer);
                        return;
                    }
                    peer.acknowledged(seq);
                    return;
                }
                case MAGIC:
                    answer(peer, w);
                    return;
                default:
                    malformed(peer);
            }
        }
    }

    // An answer to this runner's own greeting; the other side of a connection never greets twice.
    private static void answer(Peer peer, String[] w) {
        String verb = w.length >= 2 ? w[1] : "";
        boolean withId = (verb.equals("WELCOME") || verb.equals("PENDING")) && w.length == 3 && validId(w[2]);
        boolean bare = (verb.equals("BUSY") || verb.equals("DECLINED")) && w.length == 2;
        if (peer.incoming || !(withId || bare)) {
            malformed(peer);
            return;
        }
        switch (verb) {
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
                    peer.greeted = true;
                    Host.log("invitation delivered; waiting for the other player to accept");
                } else if (peer != room) {
                    // Quick play is answered at once: a player who keeps one waiting is not looking.
                    gone(peer, "an answer quick play does not take");
                }
                break;
            default:
                if (peer == outgoing && state == State.SEEKING) {
                    outgoing = null;  // someone else got there first: keep looking
                }
                gone(peer, verb.equals("BUSY") ? "it is busy" : "it was declined");
                break;
        }
    }

    // --- connections ---

    // Where this runner's sockets bind: the loopback unless LAN play is on.
    private static InetSocketAddress local(int port) {
        return lanPlay ? new InetSocketAddress(port) : new InetSocketAddress(InetAddress.getLoopbackAddress(), port);
    }

    private static boolean listen(int port) {
        if (server != null) {
            return true;
        }
        try {
            server = Greeter.open(local(port));
        } catch (IOException e) {
            Host.log("cannot listen on port " + port + ": " + e.getMessage());
            server = null;
            return false;
        }
        return true;
    }

    private static void dial(String host, int port, String kind, String token) {
        daemon("host-dial", () -> {
            Socket socket = new Socket();
            try {
                InetAddress address = resolve(host);
                if (!lanPlay) {
                    socket.bind(local(0));
                }
                socket.connect(new InetSocketAddress(address, port), 2000);
            } catch (IOException e) {
                closeQuietly(socket);
                synchronized (lock) {
                    if (state == State.INVITING && kind.equals("invite")) {
                        state = State.IDLE;
                        Host.log("invite: " + host + ":" + port + " cannot be reached (" + e.getMessage() + ")");
                        Host.post(Activity::MultiplayerConnectFailCallback);
                    } else if (kind.equals("quick") && outgoing == Peer.PLACEHOLDER) {
                        outgoing = null;
                    }
                }
                return;
            }
            synchronized (lock) {
                boolean wanted = (kind.equals("invite") && state == State.INVITING) ||
                                 (kind.equals("quick") && state == State.SEEKING && outgoing == Peer.PLACEHOLDER);
                if (!wanted) {
                    closeQuietly(socket);
                    return;
                }
                Peer peer = new Peer(socket, false, new byte[0]);
                outgoing = peer;
                if (peer.start()) {
                    peer.sendLine(MAGIC + " HELLO " + id + " " + kind + " " + token);
                    ensureHeartbeat();
                } else {
                    outgoing = null;
                }
            }
        });
    }

    // With LAN play off only this machine is reached, and no name is looked up to find it.
    private static InetAddress resolve(String host) throws IOException {
        if (lanPlay) {
            return InetAddress.getByName(host);
        }
        boolean literal = host.matches("[0-9.]+") || host.contains(":");
        InetAddress address = host.equals("localhost") ? InetAddress.getLoopbackAddress()
                              : literal ? InetAddress.getByName(host) : null;
        if (address == null || !address.isLoopbackAddress()) {
            throw new IOException("LAN play is off (discovery.lan=off): only this machine is reached");
        }
        return address;
    }

    // --- discovery ---

    private static void startSeeking() {
        int port = server.port();
        seekToken = randomHex(8);
        String token = seekToken;
        try {
            seeker = new DatagramSocket(local(0));
            seeker.setBroadcast(lanPlay);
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
                        broadcast(holder, MAGIC + " OFFER " + id + " " + group + " " + port + " " + token);
                    } else {
                        String seek = MAGIC + " SEEK " + id + " " + group + " " + port + " " + token;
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
            socket.setBroadcast(lanPlay);
            try {
                socket.bind(local(discoveryPort));
            } catch (SocketException e) {
                socket.close();
                throw e;
            }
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

    // "ZX1 SEEK id group port token" asks a holder; "ZX1 OFFER id group port token" names a runner to call.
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
            String[] w = text.split(" ", -1);
            synchronized (lock) {
                if (state != State.SEEKING || w.length != 6 || !w[0].equals(MAGIC) || !validId(w[2]) ||
                    w[2].equals(id) || !validGroup(w[3]) || !validId(w[5])) {
                    continue;
                }
                int port = (int) parseSeq(w[4]);
                if (port <= 0 || port >= 65536) {
                    continue;
                }
                if (w[1].equals("SEEK") && socket == holder) {
                    if (w[3].equals(group) && server != null && outgoing == null) {
                        sendTo(socket, MAGIC + " OFFER " + id + " " + group + " " + server.port() + " " + seekToken,
                               packet.getAddress(), packet.getPort());
                    } else if (packet.getAddress().isLoopbackAddress()) {
                        introduce(socket, new Seeker(w[2], w[3], port, w[5], packet.getPort()));
                    }
                } else if (w[1].equals("OFFER") && w[3].equals(group) && outgoing == null) {
                    // Two holders hear each other: only the one with the smaller id calls, so they meet once.
                    boolean call = socket != holder || id.compareTo(w[2]) < 0;
                    if (call) {
                        outgoing = Peer.PLACEHOLDER;
                        dial(packet.getAddress().getHostAddress(), port, "quick", w[5]);
                    }
                }
            }
        }
    }

    // A seeker on this machine that this holder cannot play with (another group, or this one is busy): once
    // another of its group asks too, the one with the smaller id is told where the other listens and the
    // other's token, so the two meet once. Both are on this machine, so the offer names the loopback, which
    // is where it comes from.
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
        if (seekers.containsKey(heard.id) || seekers.size() < MAX_SEEKERS) {
            seekers.put(heard.id, heard);
        }
        if (partner == null) {
            return;
        }
        Seeker caller = heard.id.compareTo(partner.id) < 0 ? heard : partner;
        Seeker callee = caller == heard ? partner : heard;
        Host.log("quick play: two players of group " + heard.group + " introduced to each other");
        sendTo(socket, MAGIC + " OFFER " + callee.id + " " + callee.group + " " + callee.port + " " + callee.token,
               InetAddress.getLoopbackAddress(), caller.answerPort);
    }

    private static void broadcast(DatagramSocket socket, String text) {
        if (!lanPlay) {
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
                        if (!peer.greeted && now - peer.openedAt > Greeter.HANDSHAKE_MS) {
                            gone(peer, "no answer to its greeting within " + Greeter.HANDSHAKE_MS / 1000.0 + " s");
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

    private static final Object noisyLock = new Object();
    private static long noisySince = now();
    private static int noisyLines;
    private static int noisyLeftOut;

    // A log line that strangers can cause as often as they like: at most NOISY_PER_SECOND a second are
    // written, and how many more there were.
    static void noisy(String line) {
        synchronized (noisyLock) {
            flushNoisyLocked();
            if (noisyLines++ < NOISY_PER_SECOND) {
                Host.log(line);
            } else {
                ++noisyLeftOut;
            }
        }
    }

    static void flushNoisy() {
        synchronized (noisyLock) {
            flushNoisyLocked();
        }
    }

    private static void flushNoisyLocked() {
        long now = now();
        if (now - noisySince < 1000) {
            return;
        }
        if (noisyLeftOut > 0) {
            Host.log(noisyLeftOut + " more lines like these left out");
        }
        noisySince = now;
        noisyLines = 0;
        noisyLeftOut = 0;
    }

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

    static boolean validCode(String text) {
        return text.matches("[0-9A-Za-z._-]{1,64}");
    }

    // Compared in a time that does not tell how much of it was right.
    private static boolean sameText(String a, String b) {
        return MessageDigest.isEqual(a.getBytes(StandardCharsets.US_ASCII), b.getBytes(StandardCharsets.US_ASCII));
    }

    static long now() {
        return System.nanoTime() / 1_000_000;
    }

    // A seeker of quick play heard by this runner's holder.
    static final class Seeker {
        final String id;
        final String group;
        final int port;        // where it takes a game's connection
        final String token;    // what its greeting must carry
        final int answerPort;  // where it hears offers
        final long heard = now();

        Seeker(String id, String group, int port, String token, int answerPort) {
            this.id = id;
            this.group = group;
            this.port = port;
            this.token = token;
            this.answerPort = answerPort;
        }
    }

    private static String randomHex(int bytes) {
        byte[] drawn = new byte[bytes];
        random.nextBytes(drawn);
        StringBuilder out = new StringBuilder();
        for (byte b : drawn) {
            out.append(String.format("%02x", b & 0xFF));
        }
        return out.toString();
    }
}

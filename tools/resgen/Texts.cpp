/*
 * Keeps the program's wording in four languages and hands it out by key. On first use a fixed
 * block of entries is written, then generated ones are appended: the names that battle questions
 * can mention, and three entries for each encyclopedia character. The finished table stays in
 * memory for the rest of the run, and lookups go through a map of pointers into that same vector,
 * so it must not change once built. Character names can also be read straight from the array that
 * the generated entries draw on. An unknown key ends the program instead of giving an empty text.
 */
#include "Texts.h"

#include <cstdio>
#include <cstdlib>
#include <map>

namespace resgen {

// The order must match the Lang enum, because a Lang value is the index: kLangCodes[Th] is "th".
// The four texts of each TextEntry follow the same order, so a new language needs a place at the
// same position in both.
const char* const kLangCodes[LangCount] = {"en", "bh", "th", "ml"};

namespace {

// Row n - 1 belongs to character number n, so Pip is number 1 and Yara is number 18. Inserting or
// moving a row renumbers the characters after it and shifts them against the encyclopedia
// descriptions and nameKeys below. The 18 is repeated as the divisor in characterName(), and the
// two must change together. The strings are constructed at program start, so code that runs during
// another file's static initialisation must not count on them.
const CharacterName kNames[18] = {
    {"Pip", "ปิ๊ป"},     {"Mango", "แมงโก้"}, {"Bolt", "โบลต์"},   {"Luna", "ลูน่า"},   {"Ziggy", "ซิกกี้"},
    {"Nori", "โนริ"},    {"Rex", "เร็กซ์"},    {"Momo", "โมโม่"},   {"Tako", "ทาโกะ"},  {"Bibi", "บีบี้"},
    {"Kenji", "เคนจิ"},  {"Pepper", "เปปเปอร์"}, {"Ollie", "ออลลี่"}, {"Suki", "ซูกิ"},   {"Dodo", "โดโด้"},
    {"Fifi", "ฟีฟี่"},   {"Gus", "กัส"},       {"Yara", "ยาร่า"},
};

// Collects the whole table in one vector: the literal entries first, then those made in the two
// loops. Nothing here checks for repeated keys or empty texts. Where a text has placeholders, the
// four languages use the same ones in the same order, as in "Head %d is %s?" and "Kepala %d %s?",
// so one list of arguments fits whichever language is picked. Keep that order when changing a
// translation, even if the grammar would prefer another.
std::vector<TextEntry> build()
{
    // Each entry is a key followed by the texts in Lang order. Leaving out the last text still
    // compiles and gives an empty string for that language. Neighbouring literals without a comma
    // between them are joined into one text, which is how referral_text and handicap_explain run
    // over several source lines. A comma lost between two languages would therefore merge them and
    // move the later ones up a place.
    std::vector<TextEntry> t = {
        // Rules of the battle, asked as questions: "yes" means tap. The question label holds two short lines.
        {"statement_1_1", {"Is the sum right?", "Hasilnya benar?", "ผลลัพธ์ถูกไหม?", "Jawapan betul?"}},
        {"statement_2_1", {"Is the box %s?", "Kotaknya %s?", "กล่องสี%sไหม?", "Kotaknya %s?"}},
        {"statement_2_2", {"blue", "biru", "ฟ้า", "biru"}},
        {"statement_2_3", {"red", "merah", "แดง", "merah"}},
        {"statement_2_4", {"yellow", "kuning", "เหลือง", "kuning"}},
        {"statement_2_5", {"green", "hijau", "เขียว", "hijau"}},
        {"statement_2_6", {"orange", "oranye", "ส้ม", "jingga"}},
        {"statement_3_1", {"Is it the logo?", "Itu logonya?", "โลโก้ใช่ไหม?", "Itu logonya?"}},
        {"statement_4_1", {"Is it %s?", "Apakah itu %s?", "ใช่%sไหม?", "Adakah itu %s?"}},
        {"statement_6_1", {"Head %d is %s?", "Kepala %d %s?", "หัวที่ %d %sไหม?", "Kepala %d %s?"}},
        {"statement_6_2", {"smallest", "terkecil", "เล็กสุด", "terkecil"}},
        {"statement_6_3", {"biggest", "terbesar", "ใหญ่สุด", "terbesar"}},
        {"statement_7_1", {"In the zone?", "Masuk zona?", "อยู่ในเขตไหม?", "Dalam zon?"}},
        {"statement_9_1", {"A to Z in order?", "A-Z berurutan?", "A-Z เรียงไหม?", "A-Z teratur?"}},
        {"statement_10_1", {"Is it an alien?", "Apakah itu alien?", "เอเลี่ยนใช่ไหม?", "Makhluk asing?"}},
        {"statement_11_1", {"%s popped up?", "%s muncul?", "%sโผล่ไหม?", "%s muncul?"}},
        {"statement_12_1", {"Over %d? Go past %d!", "Lebih %d? Lewati %d!", "เกิน %d ไหม? นับเลย %d!", "Lebih %d? Lepasi %d!"}},

        // Battle and menus.
        {"select_char", {"Choose your hero", "Pilih jagoanmu", "เลือกตัวละครของคุณ", "Pilih wira anda"}},
        {"game_quit", {"Quit", "Keluar", "ออก", "Keluar"}},
        {"game_resume", {"Resume", "Lanjut", "เล่นต่อ", "Sambung"}},
        {"freeday", {"It's Free Day! Every mission is free to play today.",
                     "Hari Gratis! Semua misi bisa dimainkan gratis hari ini.",
                     "วันนี้วันเล่นฟรี! ทุกภารกิจเล่นได้ฟรีทั้งวัน",
                     "Hari Percuma! Semua misi boleh dimainkan secara percuma hari ini."}},
        {"msg_forceupdate",
         {"A new version is out! Update now?",
                          "Versi baru tersedia! Perbarui sekarang?",
                          "มีเวอร์ชันใหม่แล้ว! อัปเดตตอนนี้ไหม?",
                          "Versi baharu tersedia! Kemas kini sekarang?"}},
        {"msg_confirmexit",
         {"Do you really want to quit?",
                          "Yakin ingin keluar?",
                          "ต้องการออกจากเกมจริงหรือ?",
                          "Betul mahu keluar?"}},
        {"not_enough_cocoa", {"Not enough cocoa! Get more cocoa now?", "Cocoa tidak cukup! Dapatkan cocoa sekarang?",
                              "โกโก้ไม่พอ! รับโกโก้เพิ่มตอนนี้ไหม?", "Koko tidak mencukupi! Dapatkan koko sekarang?"}},
        {"unlock_character",
         {"Friends bring %d cocoa! Unlock this hero for %d?",
                          "Teman memberi %d cocoa! Buka jagoan ini seharga %d?",
                          "เพื่อนให้ %d โกโก้! ปลดล็อกตัวละครนี้ %d โกโก้ไหม?",
                          "Rakan memberi %d koko! Buka wira ini dengan %d?"}},
        {"unlock_statement",
         {"Unlock for 3 cocoa? A friend brings %d!",
                          "Buka misi seharga 3 cocoa? Tiap teman memberi %d!",
                          "ปลดล็อกภารกิจด้วย 3 โกโก้ไหม? เพื่อนให้ %d!",
                          "Buka misi dengan 3 koko? Setiap rakan memberi %d!"}},
        {"facebook_like",
         {"Like our page",
                          "Sukai kami",
                          "กดถูกใจเพจ",
                          "Suka kami"}},
        {"watch_video", {"Watch a video", "Tonton video", "ดูวิดีโอ", "Tonton video"}},
        {"referral_text",
         {"Invite your friends! Tell them your ID: when a friend types it in on the first start, you get cocoa. "
          "5 cocoa for your first friend, 5 more when three friends have joined and 10 more at five friends.",
          "Undang teman-temanmu! Beri tahu ID-mu: saat teman mengetiknya di awal permainan, kamu dapat cocoa. "
          "5 cocoa untuk teman pertama, 5 lagi di tiga teman dan 10 lagi di lima teman.",
          "ชวนเพื่อนมาเล่น! บอก ID ของคุณให้เพื่อน เมื่อเพื่อนกรอก ID ตอนเปิดเกมครั้งแรก คุณจะได้โกโก้ "
          "เพื่อนคนแรกได้ 5 โกโก้ ครบสามคนได้อีก 5 และครบห้าคนได้อีก 10",
          "Jemput rakan anda! Beritahu ID anda: apabila rakan menaipnya semasa mula bermain, anda dapat koko. "
          "5 koko untuk rakan pertama, 5 lagi pada tiga rakan dan 10 lagi pada lima rakan."}},

        // The finished battle's times panel and the colour shapes switch.
        {"times_title", {"Reaction times", "Waktu reaksi", "เวลาตอบสนอง", "Masa reaksi"}},
        {"times_you", {"You", "Kamu", "คุณ", "Anda"}},
        {"times_rival", {"Rival", "Lawan", "คู่แข่ง", "Lawan"}},
        {"times_right", {"Right taps", "Ketukan benar", "แตะถูก", "Ketikan betul"}},
        {"times_wrong", {"Wrong taps", "Ketukan salah", "แตะผิด", "Ketikan salah"}},
        {"times_mean", {"Mean", "Rata-rata", "เฉลี่ย", "Purata"}},
        {"times_fastest", {"Fastest", "Tercepat", "เร็วที่สุด", "Terpantas"}},
        {"times_faster", {"Faster on average", "Lebih cepat rata-rata", "เร็วกว่าโดยเฉลี่ย", "Lebih pantas secara purata"}},
        {"times_even", {"Even", "Seri", "เสมอ", "Seri"}},
        {"times_ms", {"%d ms", "%d ms", "%d ms", "%d ms"}},
        {"colour_cues", {"Colour shapes", "Bentuk warna", "รูปทรงสี", "Bentuk warna"}},

        // The handicap: in the battle, in the mission selection and after a battle.
        {"handicap_in_battle", {"Handicap %s s", "Handikap %s s", "หน่วงเวลา %s วิ", "Handikap %s s"}},
        {"handicap_button", {"Handicap", "Handikap", "หน่วงเวลา", "Handikap"}},
        {"handicap_title", {"Handicap", "Handikap", "หน่วงเวลา", "Handikap"}},
        {"handicap_explain",
         {"A player with a handicap scores a right tap only after a short wait, and a right tap of the other "
          "player in that time takes the point. Wrong taps cost at once, as ever.",
          "Pemain dengan handikap baru mendapat poin dari ketukan benar setelah jeda singkat, dan ketukan benar "
          "lawan dalam jeda itu merebut poinnya. Ketukan salah tetap langsung dihitung.",
          "ผู้เล่นที่มีการหน่วงเวลาจะได้คะแนนจากการแตะถูกหลังรอสักครู่ ถ้าอีกฝ่ายแตะถูกในช่วงนั้นจะได้คะแนนไปแทน "
          "ส่วนการแตะผิดยังเสียคะแนนทันทีเหมือนเดิม",
          "Pemain berhandikap mendapat mata ketikan betul selepas menunggu sebentar, dan ketikan betul lawan "
          "dalam masa itu merampas mata. Ketikan salah tetap dikira serta-merta."}},
        {"handicap_top", {"Top player", "Pemain atas", "ผู้เล่นด้านบน", "Pemain atas"}},
        {"handicap_bottom", {"Bottom player", "Pemain bawah", "ผู้เล่นด้านล่าง", "Pemain bawah"}},
        {"handicap_off", {"Off", "Mati", "ปิด", "Tutup"}},
        {"handicap_seconds", {"%s s", "%s s", "%s วิ", "%s s"}},
        {"handicap_suggested",
         {"From their last %d battles the game suggests: %s", "Dari %d laga terakhir mereka, saran game: %s",
          "จาก %d เกมล่าสุดของทั้งคู่ เกมแนะนำ: %s", "Daripada %d perlawanan terakhir mereka, cadangan: %s"}},
        {"handicap_for_top", {"top player %s s", "pemain atas %s s", "ผู้เล่นด้านบน %s วิ", "pemain atas %s s"}},
        {"handicap_for_bottom",
         {"bottom player %s s", "pemain bawah %s s", "ผู้เล่นด้านล่าง %s วิ", "pemain bawah %s s"}},
        {"handicap_in_use", {"(in use)", "(dipakai)", "(ใช้อยู่)", "(digunakan)"}},
        {"handicap_wait",
         {"Play %d battles with the same two heroes and the game suggests a handicap here.",
          "Main %d laga dengan dua jagoan yang sama, lalu game menyarankan handikap di sini.",
          "เล่น %d เกมด้วยตัวละครคู่เดิม แล้วเกมจะแนะนำการหน่วงเวลาที่นี่",
          "Main %d perlawanan dengan dua wira yang sama, dan permainan mencadangkan handikap di sini."}},
        {"handicap_take", {"Take it", "Pakai", "ใช้เลย", "Guna"}},
        {"handicap_fair", {"Fair rematch", "Main lagi adil", "เล่นใหม่แบบสูสี", "Main adil"}},
        {"handicap_you", {"you +%s s", "kamu +%s s", "คุณ +%s วิ", "anda +%s s"}},
        {"handicap_rival", {"rival +%s s", "lawan +%s s", "คู่แข่ง +%s วิ", "lawan +%s s"}},
        {"handicap_none", {"no handicap", "tanpa handikap", "ไม่หน่วงเวลา", "tiada handikap"}},
        {"records_button", {"Records", "Rekor", "สถิติ", "Rekod"}},
        {"records_title", {"Your records", "Rekormu", "สถิติของคุณ", "Rekod anda"}},
        {"records_fastest", {"Fastest, ms", "Tercepat, ms", "เร็วสุด, ms", "Terpantas, ms"}},
        {"records_mean", {"Mean, ms", "Rata-rata, ms", "เฉลี่ย, ms", "Purata, ms"}},
        {"records_new", {"New best", "Rekor baru", "สถิติใหม่", "Rekod baharu"}},
        {"records_none", {"No records yet", "Belum ada rekor", "ยังไม่มีสถิติ", "Belum ada rekod"}},
        {"records_clear", {"Clear", "Hapus", "ล้าง", "Padam"}},
        {"records_clear_again", {"Tap again", "Ketuk lagi", "แตะอีกครั้ง", "Ketik lagi"}},

        // Words printed on pictures.
        {"art_title_selectgame", {"Missions", "Misi", "ภารกิจ", "Misi"}},
        {"art_title_pedia", {"Heroes", "Para Jagoan", "ตัวละคร", "Para Wira"}},
        {"art_title_shop", {"Store", "Toko", "ร้านค้า", "Kedai"}},
        {"art_title_referral", {"Invite Friends", "Undang Teman", "ชวนเพื่อน", "Jemput Rakan"}},
        {"art_title_multiplayer", {"Online Battle", "Tanding Online", "ประลองออนไลน์", "Lawan Dalam Talian"}},
        {"art_practice", {"Practice", "Latihan", "ฝึกซ้อม", "Latihan"}},
        {"art_localplay", {"2 Players", "2 Pemain", "2 ผู้เล่น", "2 Pemain"}},
        {"art_onlineplay", {"Online", "Online", "ออนไลน์", "Dalam Talian"}},
        {"art_store", {"Store", "Toko", "ร้านค้า", "Kedai"}},
        {"art_moregames", {"More Games", "Game Lain", "เกมอื่น", "Lagi Permainan"}},
        {"art_start", {"START", "MULAI", "เริ่ม", "MULA"}},
        {"art_mp_invitation", {"Invitations", "Undangan", "คำเชิญ", "Jemputan"}},
        {"art_mp_invitefriends", {"Invite Friends", "Undang Teman", "ชวนเพื่อน", "Jemput Rakan"}},
        {"art_mp_quickplay", {"Quick Play", "Main Cepat", "เล่นด่วน", "Main Pantas"}},
        {"art_submit", {"Submit", "Kirim", "ส่ง", "Hantar"}},
        {"art_details", {"Details", "Rincian", "รายละเอียด", "Butiran"}},
        {"art_yes", {"Yes", "Ya", "ใช่", "Ya"}},
        {"art_times", {"Times", "Waktu", "เวลา", "Masa"}},
        {"art_rematch", {"Rematch", "Main Lagi", "เล่นอีกครั้ง", "Main Semula"}},
        {"art_no", {"No", "Tidak", "ไม่", "Tidak"}},
        {"art_win", {"WIN!", "MENANG!", "ชนะ!", "MENANG!"}},
        {"art_lose", {"LOSE", "KALAH", "แพ้", "KALAH"}},
        {"art_buy_char", {"Heroes", "Jagoan", "ตัวละคร", "Wira"}},
        {"art_buy_statement", {"Missions", "Misi", "ภารกิจ", "Misi"}},
        {"art_buy_cocoa", {"Free Cocoa", "Cocoa Gratis", "โกโก้ฟรี", "Koko Percuma"}},
        {"art_special_offer", {"Special Offer", "Penawaran Spesial", "ข้อเสนอพิเศษ", "Tawaran Istimewa"}},
        {"art_daypass", {"DAY PASS", "TIKET HARIAN", "บัตรรายวัน", "PAS HARIAN"}},
        {"art_daypass_info", {"Every mission free for 24 hours!", "Semua misi gratis selama 24 jam!",
                              "ทุกภารกิจเล่นฟรี 24 ชั่วโมง!", "Semua misi percuma selama 24 jam!"}},
        {"art_referral_1", {"1 friend", "1 teman", "เพื่อน 1 คน", "1 rakan"}},
        {"art_referral_3", {"3 friends", "3 teman", "เพื่อน 3 คน", "3 rakan"}},
        {"art_referral_5", {"5 friends", "5 teman", "เพื่อน 5 คน", "5 rakan"}},
        {"art_login", {"Log in", "Masuk", "เข้าสู่ระบบ", "Log masuk"}},
        {"art_logout", {"Log out", "Keluar", "ออกจากระบบ", "Log keluar"}},
        {"art_tutorial_title", {"How to play", "Cara bermain", "วิธีเล่น", "Cara bermain"}},
        {"art_tutorial_1", {"Read the question on your side.", "Baca pertanyaan di sisimu.", "อ่านคำถามฝั่งของคุณ", "Baca soalan di sebelah anda."}},
        {"art_tutorial_2", {"Answer is yes: tap! +1", "Jawabannya ya: ketuk! +1", "คำตอบคือใช่: แตะ! +1", "Jawapannya ya: ketik! +1"}},
        {"art_tutorial_3", {"Answer is no: hands off! A tap costs -1", "Jawabannya tidak: jangan ketuk! Ketukan -1", "คำตอบคือไม่: อย่าแตะ! แตะแล้ว -1", "Jawapannya tidak: jangan ketik! Ketikan -1"}},
        {"art_tutorial_4", {"First to +5 wins. Fall to -5 and you lose!", "Pertama mencapai +5 menang. Jatuh ke -5 kalah!",
                            "ถึง +5 ก่อนชนะ ตกถึง -5 แพ้!", "Pertama capai +5 menang. Jatuh ke -5 kalah!"}},
        {"art_players", {"PLAYERS", "PEMAIN", "ผู้เล่น", "PEMAIN"}},
        {"art_versus", {"VS", "VS", "VS", "VS"}},
        {"art_maker", {"Vorlane", "Vorlane", "Vorlane", "Vorlane"}},
        {"art_maker_sub", {"GAMES", "GAMES", "GAMES", "GAMES"}},
        {"art_platform", {"Tessaly", "Tessaly", "Tessaly", "Tessaly"}},
        {"art_logo_1", {"TAP", "TAP", "TAP", "TAP"}},
        {"art_logo_2", {"ATTACK", "ATTACK", "ATTACK", "ATTACK"}},
    };

    // Names of the characters the battle rules can call out (the key numbers are historical).
    const int nameKeys[6][2] = {{1, 1}, {2, 7}, {3, 8}, {4, 9}, {5, 5}, {6, 6}};
    // Each pair is a character number and the number used in the key, and the two differ for some
    // characters. {2, 7} takes kNames[1], Mango, and stores it as "name_7", while {5, 5} stores
    // Ziggy as "name_5". No entries are made for name_2, name_3 and name_4. The first number
    // indexes kNames unchecked, so it has to stay within 1 to 18.
    for (const auto& nk : nameKeys) {
        const CharacterName& n = kNames[nk[0] - 1];
        // The Latin spelling fills the English, Bh and Ml places, and only the Thai place differs.
        // The strings are copied into the entry, so the table does not depend on kNames
        // afterwards.
        t.push_back({"name_" + std::to_string(nk[1]), {n.latin, n.latin, n.thai, n.latin}});
    }

    // Encyclopedia entries.
    const char* desc[9][LangCount] = {
        {"Pip is the smallest of the gang and the fastest tapper in town.",
         "Pip yang paling kecil, tapi jarinya paling cepat di kota.", "ปิ๊ปตัวเล็กที่สุดในแก๊ง แต่แตะเร็วที่สุดในเมือง",
         "Pip paling kecil dalam kumpulan, tetapi jarinya paling pantas di bandar."},
        {"Mango loves fruit, sunshine and winning by one point.", "Mango suka buah, sinar matahari dan menang tipis.",
         "แมงโก้ชอบผลไม้ แสงแดด และชนะแบบเฉียดฉิว", "Mango suka buah, cahaya matahari dan menang tipis."},
        {"Bolt never blinks. Some say he was built in a lab.", "Bolt tidak pernah berkedip. Katanya ia dibuat di lab.",
         "โบลต์ไม่เคยกะพริบตา ลือกันว่าเขาถูกสร้างในแล็บ", "Bolt tidak pernah berkelip. Kononnya dia dibina di makmal."},
        {"Luna stays up all night counting stars, and aliens.", "Luna begadang menghitung bintang, juga alien.",
         "ลูน่านอนดึกทุกคืนเพื่อนับดาว และเอเลี่ยน", "Luna berjaga malam mengira bintang, dan makhluk asing."},
        {"Ziggy dances between rounds and taps to the beat.", "Ziggy menari di sela ronde dan mengetuk mengikuti irama.",
         "ซิกกี้เต้นระหว่างรอบและแตะตามจังหวะ", "Ziggy menari antara pusingan dan mengetik mengikut rentak."},
        {"Nori is calm as a pond and sharp as a cat.", "Nori tenang seperti kolam dan tajam seperti kucing.",
         "โนริใจเย็นเหมือนบ่อน้ำ และไวเหมือนแมว", "Nori tenang seperti kolam dan tajam seperti kucing."},
        {"Rex roars when he wins and sulks when he loses.", "Rex mengaum saat menang dan cemberut saat kalah.",
         "เร็กซ์คำรามเมื่อชนะ และงอนเมื่อแพ้", "Rex mengaum apabila menang dan merajuk apabila kalah."},
        {"Momo keeps a lucky bow for every battle.", "Momo selalu memakai pita keberuntungan di setiap laga.",
         "โมโม่มีโบว์นำโชคสำหรับทุกการประลอง", "Momo memakai reben tuah dalam setiap perlawanan."},
        {"Tako has eight ideas at once and one fast finger.", "Tako punya delapan ide sekaligus dan satu jari cepat.",
         "ทาโกะคิดได้แปดอย่างพร้อมกัน และมีนิ้วไวหนึ่งนิ้ว", "Tako ada lapan idea serentak dan satu jari pantas."},
    };
    // Adds 27 entries, three for each of the nine characters. Row i - 1 of desc has to describe
    // the same character as row i - 1 of kNames: for i = 2 both are Mango. A tenth character needs
    // a tenth row in desc as well as a higher limit here, since the limit is not taken from the
    // array.
    for (int i = 1; i <= 9; ++i) {
        std::string n = std::to_string(i);
        // This text is the file name of a picture, not a word to show. For i = 3 the key is
        // "char_3_name" and the text is "pedia_name_3.png" in all four languages, so the picture
        // is named the same way whichever language is asked for.
        t.push_back({"char_" + n + "_name", {"pedia_name_" + n + ".png", "pedia_name_" + n + ".png",
                                              "pedia_name_" + n + ".png", "pedia_name_" + n + ".png"}});
        // The cells of desc are plain pointers that become std::string here. A row with fewer than
        // four texts would still compile but leave null pointers behind, and a std::string must
        // not be built from null, so every cell has to be filled.
        t.push_back({"char_" + n + "_desc", {desc[i - 1][0], desc[i - 1][1], desc[i - 1][2], desc[i - 1][3]}});
        t.push_back({"char_" + n + "_image", {"pedia_char_" + n + ".png", "pedia_char_" + n + ".png",
                                               "pedia_char_" + n + ".png", "pedia_char_" + n + ".png"}});
    }
    return t;
}

} // namespace

// The table is built on the first call, and later calls return the same vector. Initialisation of
// a local static runs only once, even if threads race for it. References and pointers to entries
// stay valid until the program shuts down, which the index in text() relies on.
const std::vector<TextEntry>& textTable()
{
    static const std::vector<TextEntry> table = build();
    return table;
}

// Returns a reference into the table, not a copy. The key must exist, and lang must be one of the
// four languages: LangCount is a count that happens to have the enum's type, and using it would
// read past the end of the array, as the index is not checked. The first call also builds the
// table if nothing has done so yet.
const std::string& text(const std::string& key, Lang lang)
{
    // The lambda runs once, on the first lookup, and the map is constant from then on. It stores
    // pointers instead of copying four strings per key. That works because the vector is complete
    // by then and never grows, as growing could move the entries and leave the pointers dangling.
    static const std::map<std::string, const TextEntry*> index = [] {
        std::map<std::string, const TextEntry*> m;
        // If two entries share a key, the assignment overwrites the earlier pointer and the later
        // entry wins here. Both still remain in textTable(), so code that walks the table would
        // see the two of them.
        for (const auto& e : textTable()) m[e.key] = &e;
        return m;
    }();
    auto it = index.find(key);
    // A wrong key is treated as a programming error: the message names the key and the process is
    // aborted, with no destructors or exit handlers run. Callers therefore never have to test the
    // result for a missing text.
    if (it == index.end()) {
        std::fprintf(stderr, "resgen: no text '%s'\n", key.c_str());
        std::abort();
    }
    return it->second->text[lang];
}

// Numbers start at 1 and wrap after 18: 1 gives index 0, 18 gives index 17, and 19 comes round to
// index 0, Pip again. The number must be at least 1, because the remainder of a negative value is
// negative in C++ and 0 would give index -1.
const CharacterName& characterName(int number) { return kNames[(number - 1) % 18]; }

} // namespace resgen

// The names the ruby dialog offers for side dots, side lines and notes when
// the INI file gives no list of its own: comma-separated, Shift-JIS.
#pragma once

// 傍点,丸傍点,二重丸傍点,白丸傍点,白ゴマ傍点,白三角傍点,黒三角傍点,蛇の目傍点,ばつ傍点,左に傍点
extern const char kDefaultSideDotList[];
// 傍線,二重傍線,鎖線,破線,波線,左に傍線
extern const char kDefaultSideLineList[];
// 改ページ,改段,改丁,地付き,地から１字上げ,ここから１字下げ,ここで字下げ終わり,
// 「%K」に「ママ」の注記,「%K」は底本では「」
extern const char kDefaultNoteList[];

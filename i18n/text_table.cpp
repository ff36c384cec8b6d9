#include "i18n/text_table.h"

#include <cstddef>

namespace kivo::i18n {
namespace {

// Columns: Korean, English, English short, Chinese, Russian, spare.
constexpr std::array<TextRow, kTextRowCount> kRows = {{
    // SelectDrive
    {"드라이브 선택", "Select Drive", "Select Drive", "选择驱动器", "Выберите диск", ""},
    // Memo
    {"메모", "Memo", "Memo", "备忘录", "заметка", ""},
    // TotalMileage
    {"총 주행거리 :", "Total Mileage :", "Distance :", "总行驶里程", "Общ. расст.", ""},
    // AverageMaxSpeed
    {"평균/최고 속도 :", "Ave./Max. Speed :", "Ave./Max. :", "平均/最高速度", "Сред./Макс. скор.",
     ""},
    // KindNormal, KindEvent, KindParking: an ideographic space and a space lead the label
    {"\u3000 상시", "\u3000 C", "\u3000 C", "\u3000 常规", "\u3000 О", ""},
    {"\u3000 이벤트", "\u3000 E", "\u3000 E", "\u3000 事件", "\u3000 С", ""},
    {"\u3000 주차", "\u3000 P", "\u3000 P", "\u3000 停车", "\u3000 П", ""},
    // Ok, Cancel, Yes, No
    {"확 인", "Ok", "Ok", "确认", "Ок", ""},
    {"취 소", "Cancel", "Cancel", "取消", "Отмена", ""},
    {"예", "Yes", "Yes", "是", "Да", ""},
    {"아니오", "No", "No", "否", "Нет", ""},
    // HourUnit, MinuteUnit, SecondUnit
    {"시", "h", "h", "时", "Ч", ""},
    {"분", "m", "m", "分", "М", ""},
    {"초", "s", "s", "秒", "С", ""},
    // Speed, Impact
    {"속  도", "Speed", "Speed", "速度", "Скорость", ""},
    {"충  격", "Impact", "G value", "冲击", "G-сенс.", ""},
    // Open, Close
    {"폴더열기", "Open", "Open", "打开文件", "Открыть", ""},
    {"닫기", "Close", "Close", "关闭", "Закрыть", ""},
    // Camera1, Camera2
    {"카메라 1", "Camera 1", "Camera 1", "摄像头 1", "Камера 1", ""},
    {"카메라 2", "Camera 2", "Camera 2", "摄像头 2", "Камера 2", ""},
    // LoadingFile, NoRecordings
    {"파일을 로딩중입니다.", "Loading the file...", "Rec File Loading...", "文件正在加载中",
     "Загружается видеофайл", ""},
    {"녹화 파일이 없습니다.", "Recording files are not in the folder.", "No Record", "无录制影像",
     "Нет записей", ""},
    // LoadingCount: what the loading box has seen so far, folders then recordings
    {"폴더 %1개, 녹화 파일 %2개", "%1 folders, %2 recordings", "%1 dirs, %2 files",
     "%1 个文件夹, %2 个录像", "Папок: %1, записей: %2", ""},
    // CloseProgramQuestion
    {"프로그램을 종료하시겠습니까?", "Do you want to close the program?", "Exit Program ?",
     "是否关闭程序？", "Закрыть программу?", ""},
    // CreateBookmarkQuestion, RemoveBookmarkQuestion
    {"지점에\n북마크를 설정하겠습니까 ?", "Do you want to create the bookmakr?",
     "Do you want to create the bookmakr?", "是否在此处添加书签？", "Добавить закладку?", ""},
    {"지점의\n북마크를 삭제하겠습니까 ?", "Do you want to remove the bookmark?",
     "Delete Bookmark ?", "删除此处书签？", "Удалить закладку?", ""},
    // CharacterLimited (shown after the number 300)
    {"자 까지만 입력이 가능합니다.", " charater limited.", " charater limited.",
     "请输入一个较小的数字超过10个字", "введите число менее хх символов", ""},
    // CaptureComplete
    {"캡쳐가 완료되었습니다.", "Capturing is complete.", "Capture Complete.", "完成截屏",
     "Выделение было произведено.", ""},
    // CaptureFailed (the file and the reason follow under it)
    {"캡쳐 파일을 저장하지 못했습니다.", "The picture could not be saved.", "Capture Error.",
     "截屏保存失败", "Не удалось сохранить снимок.", ""},
    // PreparingPrint
    {"인쇄를 준비중 입니다. 잠시만 기다려 주십시오.",
     "Preparing the printing...\nPlease wait for a moment.", "Prepare printing...",
     "正在准备印刷，请稍候", "Подготовка печати…\nПожалуйста подождите", ""},
    // SaveAsPdf: the print preview's action that writes the report as a PDF file
    {"PDF로 저장", "Save as PDF", "Save PDF", "另存为 PDF", "Сохранить в PDF", ""},
    // PdfNotSaved (the file follows under it)
    {"PDF 파일을 저장하지 못했습니다.", "The PDF file could not be saved.", "PDF Error.",
     "PDF 保存失败", "Не удалось сохранить PDF.", ""},
    // FileNotAvailable
    {"파일을 불러올 수 없습니다.", "The file is not available.", "Loading Error.", "文件打开失败",
     "Не удалось открыть файл.", ""},
    // PlaybackFailed
    {"재생에 실패했습니다.\n프로그램을 다시 설치하여 주십시오.",
     "Playback is failed.\nPlease reinstall the program.", "Playback Error.",
     "播放失败\n请重新安装程序", "Ошибка воспроизведения.\nПереустановите программу.", ""},
    // DiskRemoved
    {"이동식 디스크가 제거되었습니다.", "The removable disk is removed.", "Invalid Drive",
     "SD卡被删除", "SD карта извлечена.", ""},
    // FullScreenKeyHelp
    {"[ ESC ] 전체화면 종료      [    SPACE   ] 일시정지 / 재생           [ ENTER ] 카메라 전환 ",
     "[ ESC ] Full Screen Exit      [    SPACE   ] Pause / Play           [ ENTER ] Camera "
     "Change ",
     "[ ESC ] Exit      [ SPACE ] Pause / Play      [ ENTER ] Camera ",
     "[ ESC ] 退出全屏      [    SPACE   ] 暂停 / 播放           [ ENTER ] 切换摄像头 ",
     "[ ESC ] Выход      [    SPACE   ] Пауза / Воспр.           [ ENTER ] Смена камеры ", ""},
    // Tool-tips of the main window and the second video window
    {"폴더 선택", "Select the Forder", "Select Folder", "选择文件夹", "Выбор папки", ""},
    {"지도 정보 화면 켜기/끄기", "Map Information Screen ON/OFF", "Map ON/OFF",
     "地图信息画面 开/关", "Карта вкл./выкл.", ""},
    {"영상 화면 캡쳐", "Video Screen Capture", "Capture", "视频截屏", "Снимок экрана", ""},
    {"인쇄", "Printing", "Print", "打印", "Печать", ""},
    {"전체 화면", "Full Screen", "Full Screen", "全屏", "Полный экран", ""},
    {"환경설정", "Configuration", "Configuration", "设置", "Настройки", ""},
    {"최소화", "Minimization", "Minimize", "最小化", "Свернуть", ""},
    {"종료", "Termination", "Exit", "退出", "Выход", ""},
    {"날짜 내림차순 정렬", "Descending Date Sorting", "Descending", "按日期降序排列",
     "Сортировка по убыванию даты", ""},
    {"날짜 오름차순 정렬", "Ascending Date Sorting", "Ascending", "按日期升序排列",
     "Сортировка по возрастанию даты", ""},
    {"메모 등록/수정", "Memo Registration/Modification", "Memo", "备忘录登记/修改",
     "Добавить/изменить заметку", ""},
    {"느린 재생", "Slow Replay", "Slow", "慢速播放", "Медленнее", ""},
    {"보통 재생", "Normal Replay", "Normal", "正常播放", "Обычная скорость", ""},
    {"빠른 재생", "Fast Replay", "Fast", "快速播放", "Быстрее", ""},
    {"이전 파일", "Previous File", "Previous File", "上一个文件", "Предыдущий файл", ""},
    {"이전 북마크", "Previous Bookmark", "Previous Bookmark", "上一个书签", "Предыдущая закладка",
     ""},
    {"5초 뒤로", "Go 5 Seconds Back", "-5 sec.", "后退5秒", "Назад на 5 с", ""},
    {"일시정지", "Pause", "Pause", "暂停", "Пауза", ""},
    {"재생", "Play", "Play", "播放", "Воспроизведение", ""},
    {"5초 앞으로", "Go 5 Seconds Forward", "+5 sec.", "前进5秒", "Вперёд на 5 с", ""},
    {"다음 북마크", "Next Bookmark", "Next Bookmark", "下一个书签", "Следующая закладка", ""},
    {"다음 파일", "Next File", "Next File", "下一个文件", "Следующий файл", ""},
    {"음소거", "Mute On", "Mute On", "静音", "Выключить звук", ""},
    {"음소거 해제", "Mute Off", "Mute Off", "取消静音", "Включить звук", ""},
    {"음량 조절", "Volume Adjustment", "Volume", "音量调节", "Громкость", ""},
    {"화면 확대/축소", "Screen Toggle Zoom", "Zoom", "画面放大/缩小", "Масштаб экрана", ""},
    {"상시", "Constant", "Constant", "常规", "Обычные", ""},
    {"이벤트", "Event", "Event", "事件", "События", ""},
    {"주차", "Parking", "Parking", "停车", "Парковка", ""},
    {"밝기", "Brightness", "Brightness", "亮度", "Яркость", ""},
    {"영상 파일", "Video File", "Video File", "视频文件", "Видеофайл", ""},
    {"현재 재생 시간 / 전체 재생 시간", "Current Play Time / Total Play Time", "Play Time",
     "当前播放时间 / 总播放时间", "Текущее / общее время", ""},
    // SetupDefaultQuestion
    {"초기값으로 설정하겠습니까 ?", "Do you want to default the settings?", "Set to Default ?",
     "是否初始化设置?", "Установить настр-ки по умолчанию?", ""},
    // SetupChooseFolder
    {"설정파일 경로를 선택하여 주십시오.", "Select folder to save the settings.",
     "Select folder to save the settings.", "请选择设置文件路径",
     "Выберите папку для сохр. Настроек", ""},
    // SetupCreateFileQuestion
    {"설정파일이 존재하지 않습니다.\n 새로운 설정파일을 만들겠습니까 ?",
     "The file is not available.\nDo you want to create the new setting file?",
     "Create New Configuration File ?", "没有设置文件。是否新建设置文件?",
     "Файл не обнаружен.\nСоздать наст-ки", ""},
    // SetupNotAvailable
    {"설정파일을 불러오지 못했습니다.", "The file is not available.", "Load Error.",
     "设置文件无法打开", "Не удалось открыть файл настроек.", ""},
    // SetupSaved
    {"설정 파일이 저장 되었습니다.", "The setting file is saved.",
     "Configuration file has been saved.", "Configuration file has been saved.",
     "Файл настроек сохранен", ""},
    // SetupTitle, SetupDefault, SetupSettingFile, SetupVersionInfo, SetupSave, SetupCancel,
    // SetupSelect
    {"환경설정", "Configuration", "Configuration", "设置", "Настройки", ""},
    {"초기값", "Default", "Default", "默认值", "По умолч.", ""},
    {"설정 파일", "Setting File", "Setting File", "设置文件", "Файл настроек", ""},
    {"버전정보", "Ver Info", "Ver Info", "版本信息", "Версия", ""},
    {"확인", "OK", "OK", "确认", "ОК", ""},
    {"취소", "Cancel", "Cancel", "取消", "Отмена", ""},
    {"선택", "Select", "Select", "选择", "Выбор", ""},
    // Menu buttons of the setup pages
    {"     시스템 설정", "     System Settings", "     System Settings", "     系统设置",
     "     Системные настройки", ""},
    {"     시간 설정", "     Time Settings", "     Time Settings", "     时间设置",
     "     Настройки времени", ""},
    {"     센서 감도 설정", "      Sensor Sensitivity Settings",
     "      Sensor Sensitivity Settings", "     传感器灵敏度设置", "     Чувствительность датчиков",
     ""},
    {"     LCD 보호모드 설정", "     LCD Protection Mode Settings",
     "     LCD Protection Mode Settings", "     LCD保护模式设置", "     Режим защиты LCD", ""},
    {"     시스템 보호 설정", "     System Protection Settings", "     System Protection Settings",
     "     系统保护设置", "     Защита системы", ""},
    {"     보안 설정", "     Security Settings", "     Security Settings", "     安全设置",
     "     Настройки охраны", ""},
    // Row labels of the setup pages
    {"녹화 화질", "Recording Quality", "Recording Quality", "录像画质", "Качество записи", ""},
    {"음성 녹음", "Voice Recording", "Voice Recording", "录音", "Запись звука", ""},
    {"효과음 설정", "Sound Effect Settings", "Sound Effect Settings", "提示音设置",
     "Звуковые эффекты", ""},
    {"스피커 음량", "Speaker Volume", "Speaker Volume", "扬声器音量", "Громкость динамика", ""},
    {"공장 초기화", "Factory Reset", "Factory Reset", "恢复出厂设置", "Заводские настройки", ""},
    {"시스템 시간", "System Time", "System Time", "系统时间", "Системное время", ""},
    {"표준 시간대", "Time Zone", "Time Zone", "时区", "Часовой пояс", ""},
    {"썸머타임", "Summer Time", "Summer Time", "夏令时", "Летнее время", "Daylight Savings"},
    {"주행시 충격센서", "Driving Impact Sensor", "Driving Impact Sensor", "行车碰撞感应",
     "Датчик удара (движение)", ""},
    {"주차시 충격센서", "Parking Impact Sensor", "Parking Impact Sensor", "停车碰撞感应",
     "Датчик удара (парковка)", ""},
    {"전후방 모션센서", "Front/Rear Motion Sensor", "Front/Rear Motion Sensor", "前后移动侦测",
     "Датчик движения", ""},
    {"주차모드 진입", "Parking Entry Mode", "Parking Entry Mode", "进入停车模式",
     "Вход в режим парковки", ""},
    {"시스템 보호 모드 (온도)", "System Protection Mode (Temp)", "System Protection Mode (Temp)",
     "系统保护模式 (温度)", "Защита системы (темп.)", ""},
    {"시스템 보호 온도", "System Protection Temperature", "System Protection Temperature",
     "系统保护温度", "Температура защиты", ""},
    {"시스템 재기동 온도", "System Restarting Temperature", "System Restarting Temperature",
     "系统重启温度", "Температура перезапуска", ""},
    {"배터리 전압", "Battery Voltage", "Battery Voltage", "电池电压", "Напряжение батареи", ""},
    {"배터리 보호 모드 (전압)", "Battery Protection Mode (Voltage)",
     "Battery Protection Mode (Voltage)", "电池保护模式 (电压)", "Защита батареи (напр.)", ""},
    {"배터리 보호 전압", "Battery Protection Voltage", "Battery Protection Voltage", "电池保护电压",
     "Напряжение защиты", ""},
    {"배터리 재시작 전압", "Battery Restart Voltage", "Battery Restart Voltage", "电池重启电压",
     "Напряжение перезапуска", ""},
    {"보안 LED", "Security LED", "Security LED", "安全LED", "Охранный LED", ""},
    {"보안 동작감지", "Security Motion Detection", "Security Motion Detection", "安全移动侦测",
     "Охранный датчик движения", ""},
    {"언어 선택", "Select Language", "Select Language", "选择语言", "Выбор языка", ""},
    // Option button captions
    {"     사용안함", "     OFF", "     OFF", "     关", "     ВЫКЛ", ""},
    {"     사용", "     ON", "     ON", "     开", "     ВКЛ", ""},
    {"     녹음안함", "     OFF", "     OFF", "     关", "     ВЫКЛ", ""},
    {"     녹음", "     ON", "     ON", "     开", "     ВКЛ", ""},
    {"     사용안함", "     OFF", "     OFF", "     关", "     ВЫКЛ", ""},
    {"     동작", "     ON", "     ON", "     开", "     ВКЛ", ""},
    {"     해제", "     OFF", "     OFF", "     关", "     ВЫКЛ", ""},
    {"     초기화", "     ON", "     ON", "     开", "     ВКЛ", ""},
    {"     상", "     High", "     High", "     高", "     Высокое", ""},
    {"     중", "     Middle", "     Middle", "     中", "     Среднее", ""},
    {"     하", "     Low", "     Low", "     低", "     Низкое", ""},
    {"     12V", "     12V", "     12V", "     12V", "     12V", ""},
    {"     24V", "     24V", "     24V", "     24V", "     24V", ""},
    // Slider end labels
    {"해제(0)", "Off(0)", "Off(0)", "关(0)", "Выкл(0)", ""},
    {"둔감(1)", "Low(1)", "Low(1)", "低(1)", "Низк.(1)", ""},
    {"민감(10)", "High(10)", "High(10)", "高(10)", "Выс.(10)", ""},
    {"민감(3)", "High(3)", "High(3)", "高(3)", "Выс.(3)", ""},
    {"5분", "5min.", "5min.", "5分钟", "5мин.", ""},
    {"20분", "20min.", "20min.", "20分钟", "20мин.", ""},
    {"무음(0)", "Mute(0)", "Mute(0)", "静音(0)", "Без звука(0)", ""},
    {"작게(1)", "Quiet(1)", "Quiet(1)", "小(1)", "Тихо(1)", ""},
    {"크게(5)", "Loud(5)", "Loud(5)", "大(5)", "Громко(5)", ""},
    {"낮음(70)", "Low(70)", "Low(70)", "低(70)", "Низк.(70)", ""},
    {"높음(100)", "High(100)", "High(100)", "高(100)", "Выс.(100)", ""},
    {"낮음(20)", "Low(20)", "Low(20)", "低(20)", "Низк.(20)", ""},
    {"높음(60)", "High(60)", "High(60)", "高(60)", "Выс.(60)", ""},
    {"낮음(11.8)", "Low(11.8)", "Low(11.8)", "低(11.8)", "Низк.(11.8)", ""},
    {"높음(12.8)", "High(12.8)", "High(12.8)", "高(12.8)", "Выс.(12.8)", ""},
    {"낮음(23.8)", "Low(23.8)", "Low(23.8)", "低(23.8)", "Низк.(23.8)", ""},
    {"높음(24.8)", "High(24.8)", "High(24.8)", "高(24.8)", "Выс.(24.8)", ""},
    {"낮음(12.0)", "Low(12.0)", "Low(12.0)", "低(12.0)", "Низк.(12.0)", ""},
    {"높음(13.0)", "High(13.0)", "High(13.0)", "高(13.0)", "Выс.(13.0)", ""},
    {"낮음(24.0)", "Low(24.0)", "Low(24.0)", "低(24.0)", "Низк.(24.0)", ""},
    {"높음(25.0)", "High(25.0)", "High(25.0)", "高(25.0)", "Выс.(25.0)", ""},
}};

// Zone labels, offset -12 first. Languages 0 to 3 share a label except at -1.
constexpr std::array<TextRow, kZoneCount> kZones = {{
    {"Pacific / Kwajalein", "Pacific / Kwajalein", "Pacific / Kwajalein", "Pacific / Kwajalein",
     "Тихий океан / Кваджалейн", ""},
    {"Pacific / Midway", "Pacific / Midway", "Pacific / Midway", "Pacific / Midway",
     "Тихий океан / Центральный пояс", ""},
    {"US / Hawaii", "US / Hawaii", "US / Hawaii", "US / Hawaii", "США / Гавайи", ""},
    {"US / Alaska", "US / Alaska", "US / Alaska", "US / Alaska", "США / Аляска", ""},
    {"US / Pacific", "US / Pacific", "US / Pacific", "US / Pacific", "США / Тихоокеанский пояс",
     ""},
    {"US / Mountain", "US / Mountain", "US / Mountain", "US / Mountain", "США / Горный пояс", ""},
    {"US / Central", "US / Central", "US / Central", "US / Central", "США / Центральный пояс", ""},
    {"US / Eastern", "US / Eastern", "US / Eastern", "US / Eastern", "США / Восточный пояс", ""},
    {"Canada / Atlantic", "Canada / Atlantic", "Canada / Atlantic", "Canada / Atlantic",
     "Канада / Атлантический пояс", ""},
    {"America / Buenos Aires", "America / Buenos Aires", "America / Buenos Aires",
     "America / Buenos Aires", "Америка / Буэнос-Айрес", ""},
    {"America / Fernando de Noronha", "America / Fernando de Noronha",
     "America / Fernando de Noronha", "America / Fernando de Noronha",
     "Америка / Фернанду-ди-Норонья", ""},
    {"Atlantic/Azores", "Atlantic / Azores", "Atlantic/Azores", "Atlantic / Azores",
     "Атлантика / Азорские острова", ""},
    {"Europe / London", "Europe / London", "Europe / London", "Europe / London", "Европа / Лондон",
     ""},
    {"Europe / Berlin", "Europe / Berlin", "Europe / Berlin", "Europe / Berlin", "Европа / Берлин",
     ""},
    {"Europe / Athens", "Europe / Athens", "Europe / Athens", "Europe / Athens", "Европа / Афины",
     ""},
    {"Europe / Moscow", "Europe / Moscow", "Europe / Moscow", "Europe / Moscow", "Европа / Москва",
     ""},
    {"Asia / Muscat", "Asia / Muscat", "Asia / Muscat", "Asia / Muscat", "Азия / Мускат", ""},
    {"Asia / Karachi", "Asia / Karachi", "Asia / Karachi", "Asia / Karachi", "Азия / Карачи", ""},
    {"Asia / Dhaka", "Asia / Dhaka", "Asia / Dhaka", "Asia / Dhaka", "Азия / Дакка", ""},
    {"Asia / Bangkok", "Asia / Bangkok", "Asia / Bangkok", "Asia / Bangkok", "Азия / Бангкок", ""},
    {"Asia / Beijing", "Asia / Beijing", "Asia / Beijing", "Asia / Beijing", "Азия / Тайбэй", ""},
    {"Asia / Seoul", "Asia / Seoul", "Asia / Seoul", "Asia / Seoul", "Азия / Сеул", ""},
    {"Australia / Brisbane", "Australia / Brisbane", "Australia / Brisbane", "Australia / Brisbane",
     "Австралия / Брисбен", ""},
    {"Asia / Magadan", "Asia / Magadan", "Asia / Magadan", "Asia / Magadan", "Азия / Магадан", ""},
    {"Pacific / Fiji", "Pacific / Fiji", "Pacific / Fiji", "Pacific / Fiji", "Тихий окен / Фиджи",
     ""},
    {"Nukualofa", "Nukualofa", "Nukualofa", "Nukualofa", "Нукуалофа", ""},
}};

constexpr std::array<PickerLanguage, kPickerLanguageCount> kPicker = {{
    {1226, "KOR", {"한국어", "KOR", "KOR", "KOR", "KOR", "KOR"}},
    {1227, "ENG", {"영어", "ENG", "ENG", "ENG", "ENG", "ENG"}},
    {1228, "RUS", {"러시아어", "RUS", "RUS", "RUS", "RUS", "RUS"}},
    {1229, "CHN", {"중국어", "CHN", "CHN", "CHN", "CHN", "CHN"}},
    {1230, "ESP", {"에스파니아어", "ESP", "ESP", "ESP", "ESP", "ESP"}},
    {1231, "JPN", {"일본어", "JPN", "JPN", "JPN", "JPN", "JPN"}},
}};

// A row left out of the table above would silently read as empty: every row has English.
constexpr bool everyRowHasEnglish() {
    for (const TextRow& row : kRows) {
        if (row[kEnglish].empty()) {
            return false;
        }
    }
    return true;
}
static_assert(everyRowHasEnglish(), "the text table is out of step with the Text rows");

bool validLanguage(int languageIndex) {
    return languageIndex >= 0 && languageIndex < kLanguageCount;
}

} // namespace

const TextRow& textRow(Text row) {
    return kRows[static_cast<std::size_t>(row)];
}

std::string_view text(Text row, int languageIndex) {
    if (!validLanguage(languageIndex) || row >= Text::Count) {
        return {};
    }
    return textRow(row)[static_cast<std::size_t>(languageIndex)];
}

const TextRow& zoneRow(int offsetHours) {
    return kZones[static_cast<std::size_t>(offsetHours - kMinZoneOffset)];
}

std::string_view zoneLabel(int offsetHours, int languageIndex) {
    if (offsetHours < kMinZoneOffset || offsetHours > kMaxZoneOffset ||
        !validLanguage(languageIndex)) {
        return {};
    }
    return zoneRow(offsetHours)[static_cast<std::size_t>(languageIndex)];
}

const std::array<PickerLanguage, kPickerLanguageCount>& pickerLanguages() {
    return kPicker;
}

} // namespace kivo::i18n

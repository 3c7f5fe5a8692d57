package com.lumora.lmrjavalib;

import glimmerhall.jvmtest.Recorder;

// The social network's Java class as the JVM tests need it: each method records its call and
// answers a fixed value; fireCallbacks calls every native callback from Java threads.
public final class KEFacebookManager {
    private KEFacebookManager() {}

    private static final String CLASS = "com/lumora/lmrjavalib/KEFacebookManager";
    private static final String T = "Ljava/lang/String;";
    private static final String A = "[Ljava/lang/String;";
    // A slot machine, beyond the Basic Multilingual Plane: a surrogate pair in Java.
    private static final String WIDE = "\uD83C\uDFB0";

    public static native void nativeLogInSuccessCallBack();
    public static native void nativeSessionStateOpenedCallBack();
    public static native void nativeLogInFailCallBack();
    public static native void nativeUserDetailsCallBack();
    public static native void nativeFriendsCallBack();
    public static native void nativeNonPlayingFriendsCallBack();
    public static native void nativeInvitableFriendsCallBack();
    public static native void nativeInvitedCallBack(String ids);
    public static native void nativeGiftedCallBack(String ids);
    public static native void nativePublishedCallBack();
    public static native void nativeImageCallBack(String path);
    public static native void nativeGetRequestResponseCallBack();
    public static native void nativeGetRequestCallBack(String name, String id, String message, String requestId);
    public static native void nativeGotRequestsCallBack();
    public static native void nativeClearAppRequestCallBack(String text);
    public static native void nativeGetUserLikesRequestCallBack();
    public static native void nativeGetUserPermisionRequestCallBack();
    public static native void nativeInterstitialAdLoadedCallBack();
    public static native void nativeInterstitialAdClickedCallBack();
    public static native void nativeInterstitialAdClosedCallBack();
    public static native void nativeInterstitialAdFailedCallBack();
    public static native void nativeBannerLoadedCallBack();
    public static native void nativeBannerAdClickedCallBack();
    public static native void nativeBannerAdFailedCallBack();

    private static void plain(String method) { Recorder.record(CLASS, method, "()V"); }

    public static boolean IsLoggedIn() { Recorder.record(CLASS, "IsLoggedIn", "()Z"); return true; }
    public static boolean IsCashedTokenLoaded() { Recorder.record(CLASS, "IsCashedTokenLoaded", "()Z"); return false; }
    public static boolean OpenSessionWithAllowLoginUI(boolean allow) {
        Recorder.record(CLASS, "OpenSessionWithAllowLoginUI", "(Z)Z", allow);
        return allow;
    }
    public static void CloseSession() { plain("CloseSession"); }
    public static void SetPermissions(String[] names) { Recorder.record(CLASS, "SetPermissions", "(" + A + ")V", (Object) names); }
    public static boolean HasGranted(String name) { Recorder.record(CLASS, "HasGranted", "(" + T + ")Z", name); return true; }
    public static void GetUserPermission(String name, boolean flag) {
        Recorder.record(CLASS, "GetUserPermission", "(" + T + "Z)V", name, flag);
    }

    public static void PopulateUserDetails() { plain("PopulateUserDetails"); }
    public static String GetUserID() { Recorder.record(CLASS, "GetUserID", "()" + T); return "100004512345678"; }
    public static String GetUserName() { Recorder.record(CLASS, "GetUserName", "()" + T); return "Ann \"A\" \\ " + WIDE; }
    public static String GetFirstName() { Recorder.record(CLASS, "GetFirstName", "()" + T); return "Ann"; }
    public static String GetLastName() { Recorder.record(CLASS, "GetLastName", "()" + T); return null; }
    public static String GetEmail() { Recorder.record(CLASS, "GetEmail", "()" + T); return "ann@example.com"; }
    public static String GetGender() { Recorder.record(CLASS, "GetGender", "()" + T); return "female"; }
    public static void SaveUserProfilePicture() { plain("SaveUserProfilePicture"); }
    public static void SaveFriendsProfilePicture() { plain("SaveFriendsProfilePicture"); }
    public static void PopulateFriendsDetails() { plain("PopulateFriendsDetails"); }
    public static void PopulatePlayingFriendsDetails() { plain("PopulatePlayingFriendsDetails"); }
    public static String[] GetFriendsData() { Recorder.record(CLASS, "GetFriendsData", "()" + A); return new String[] {"1", "2", "3"}; }
    public static String[] GetFriendsName() { Recorder.record(CLASS, "GetFriendsName", "()" + A); return new String[] {"Bo", WIDE}; }
    public static int GetFriendsCount() { Recorder.record(CLASS, "GetFriendsCount", "()I"); return 9; }
    public static void PopulateNonPlayingFriendsDetails() { plain("PopulateNonPlayingFriendsDetails"); }
    public static String GetNonPlayingFriendsName(int i) { Recorder.record(CLASS, "GetNonPlayingFriendsName", "(I)" + T, i); return "np" + i; }
    public static String GetNonPlayingFriendsID(int i) { Recorder.record(CLASS, "GetNonPlayingFriendsID", "(I)" + T, i); return "npid" + i; }
    public static int GetNonPlayingFriendsCount() { Recorder.record(CLASS, "GetNonPlayingFriendsCount", "()I"); return 4; }
    public static void PopulateInvitableFriendsDetails() { plain("PopulateInvitableFriendsDetails"); }
    public static String GetInvitableFriendsName(int i) { Recorder.record(CLASS, "GetInvitableFriendsName", "(I)" + T, i); return "in" + WIDE; }
    public static String GetInvitableFriendsID(int i) { Recorder.record(CLASS, "GetInvitableFriendsID", "(I)" + T, i); return "inid" + i; }
    public static int GetInvitableFriendsCount() { Recorder.record(CLASS, "GetInvitableFriendsCount", "()I"); return 6; }
    public static void RemoveImage(String path) { Recorder.record(CLASS, "RemoveImage", "(" + T + ")V", path); }

    public static void PublishToFeedInBackground(String[] keys, String[] values) {
        Recorder.record(CLASS, "PublishToFeedInBackground", "(" + A + A + ")V", keys, values);
    }
    public static void PublishToFeed(String[] keys, String[] values) {
        Recorder.record(CLASS, "PublishToFeed", "(" + A + A + ")V", keys, values);
    }
    public static void KEPublishOpenGraphStory(String path, String object, String link) {
        Recorder.record(CLASS, "KEPublishOpenGraphStory", "(" + T + T + T + ")V", path, object, link);
    }
    public static void KEPublishOpenGraphStoryExplicit(String path, String object, String link, String message) {
        Recorder.record(CLASS, "KEPublishOpenGraphStoryExplicit", "(" + T + T + T + T + ")V", path, object, link, message);
    }

    public static void Invite(String message) { Recorder.record(CLASS, "Invite", "(" + T + ")V", message); }
    public static void SendRequestToSelectedFriends(String message, String[] ids) {
        Recorder.record(CLASS, "SendRequestToSelectedFriends", "(" + T + A + ")V", message, ids);
    }
    public static void SendFrictionlessRequestToSelectedFriends(String message, String[] ids) {
        Recorder.record(CLASS, "SendFrictionlessRequestToSelectedFriends", "(" + T + A + ")V", message, ids);
    }
    public static void SendGiftRequest(String first, String second, String giftable) {
        Recorder.record(CLASS, "SendGiftRequest", "(" + T + T + T + ")V", first, second, giftable);
    }
    public static void SendGiftRequest(String first, String second, String[] nonGiftable) {
        Recorder.record(CLASS, "SendGiftRequest", "(" + T + T + A + ")V", first, second, nonGiftable);
    }
    public static void SendRequestForGift(String first, String second) {
        Recorder.record(CLASS, "SendRequestForGift", "(" + T + T + ")V", first, second);
    }
    public static void ClearOneGiftRequest(String text) { Recorder.record(CLASS, "ClearOneGiftRequest", "(" + T + ")V", text); }
    public static void GetAllAppRequests() { plain("GetAllAppRequests"); }
    public static int GetAppRequestCount() { Recorder.record(CLASS, "GetAppRequestCount", "()I"); return 2; }
    public static void GetUserPageLikes() { plain("GetUserPageLikes"); }
    public static boolean GetUserLikeStatusOfPage(String page) {
        Recorder.record(CLASS, "GetUserLikeStatusOfPage", "(" + T + ")Z", page);
        return true;
    }
    public static void ShowFBLikeButton(String link, int x, int y) {
        Recorder.record(CLASS, "ShowFBLikeButton", "(" + T + "II)V", link, x, y);
    }
    public static void HideFBLikeButton() { plain("HideFBLikeButton"); }

    public static void FbLogPurchase(double amount, String currency, String id) {
        Recorder.record(CLASS, "FbLogPurchase", "(D" + T + T + ")V", amount, currency, id);
    }
    public static void FbLogEvent(String[] keys, String[] values, String name, double value) {
        Recorder.record(CLASS, "FbLogEvent", "(" + A + A + T + "D)V", keys, values, name, value);
    }
    public static void InitializeFBAdBanner(String first, String second) {
        Recorder.record(CLASS, "InitializeFBAdBanner", "(" + T + T + ")V", first, second);
    }
    public static void InitializeFBInterstitial(String first, String second) {
        Recorder.record(CLASS, "InitializeFBInterstitial", "(" + T + T + ")V", first, second);
    }
    public static void ShowFBBanner(boolean flag) { Recorder.record(CLASS, "ShowFBBanner", "(Z)V", flag); }
    public static void HideFBBanner() { plain("HideFBBanner"); }
    public static void ShowFBInterstitial() { plain("ShowFBInterstitial"); }

    // Every callback, each from a Java thread of its own, with wide texts where they take any.
    public static void fireCallbacks() throws InterruptedException {
        Recorder.onJavaThread(() -> nativeLogInSuccessCallBack());
        Recorder.onJavaThread(() -> nativeSessionStateOpenedCallBack());
        Recorder.onJavaThread(() -> nativeLogInFailCallBack());
        Recorder.onJavaThread(() -> nativeUserDetailsCallBack());
        Recorder.onJavaThread(() -> nativeFriendsCallBack());
        Recorder.onJavaThread(() -> nativeNonPlayingFriendsCallBack());
        Recorder.onJavaThread(() -> nativeInvitableFriendsCallBack());
        Recorder.onJavaThread(() -> nativeInvitedCallBack("a" + WIDE + ",b,"));
        Recorder.onJavaThread(() -> nativeGiftedCallBack("," + WIDE + ",c"));
        Recorder.onJavaThread(() -> nativePublishedCallBack());
        Recorder.onJavaThread(() -> nativeImageCallBack("/pictures/" + WIDE + ".jpeg"));
        Recorder.onJavaThread(() -> nativeGetRequestResponseCallBack());
        Recorder.onJavaThread(() -> nativeGetRequestCallBack("Ann " + WIDE, "1", null, "r1"));
        Recorder.onJavaThread(() -> nativeGotRequestsCallBack());
        Recorder.onJavaThread(() -> nativeClearAppRequestCallBack(WIDE));
        Recorder.onJavaThread(() -> nativeGetUserLikesRequestCallBack());
        Recorder.onJavaThread(() -> nativeGetUserPermisionRequestCallBack());
        Recorder.onJavaThread(() -> nativeInterstitialAdLoadedCallBack());
        Recorder.onJavaThread(() -> nativeInterstitialAdClickedCallBack());
        Recorder.onJavaThread(() -> nativeInterstitialAdClosedCallBack());
        Recorder.onJavaThread(() -> nativeInterstitialAdFailedCallBack());
        Recorder.onJavaThread(() -> nativeBannerLoadedCallBack());
        Recorder.onJavaThread(() -> nativeBannerAdClickedCallBack());
        Recorder.onJavaThread(() -> nativeBannerAdFailedCallBack());
    }
}
